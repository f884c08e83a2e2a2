#pragma once

#include "dialogs/FixedDialog.h"
#include "dialogs/PictureRows.h"

#include <memory>

class QLineEdit;
class QToolButton;
namespace Ui {
class TForm3;
}

// The picture list dialog: up to six picture files, one a row, in the order they take turns.
class TForm3 : public FixedDialog
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    std::unique_ptr<Ui::TForm3> ui;
    QList<QLineEdit *> edits;       // Edit1 to Edit6
    QList<QToolButton *> picks;     // BitBtn1 to BitBtn6
    QList<QToolButton *> clears;    // BitBtn7 to BitBtn12

    // The file chooser's filters: bitmaps first, then every other format that the clock reads.
    static QStringList nameFilters();

private:
    void FormCreate();
    void BitBtnPickClick(int row);
    void BitBtnClearClick(int row);
    void Button1Click();
    void Button2Click();

    PictureRows rows() const;
    void showRows(const PictureRows &rows);

    QString m_lastChosen;
};
