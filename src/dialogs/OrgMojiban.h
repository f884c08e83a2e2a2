#pragma once

#include "dialogs/FixedDialog.h"

#include <memory>

class QLabel;
class QRadioButton;
namespace Ui {
class TForm7;
}

// The original dial dialog: one of the built-in faces of marks, or a face of the user's own loaded
// from a picture with black or white as its transparent colour. Unlike the other dialogs it is an
// ordinary window that can be resized.
class TForm7 : public FixedDialog
{
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    std::unique_ptr<Ui::TForm7> ui;
    QList<QLabel *> previews;      // Image1 to Image4: faces 0 to 3
    QList<QRadioButton *> choices; // CheckBox1 to CheckBox4

    // The chooser's filters: bitmaps, icons and metafiles, as the form was made for.
    static QStringList nameFilters();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void BitBtn2Click();

    void removeUserFaces();
    void showPreview(int face);
};
