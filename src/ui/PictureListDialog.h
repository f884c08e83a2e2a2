#pragma once

#include "core/PictureRows.h"
#include "ui/SettingsDialog.h"

#include <memory>

class QLineEdit;
class QToolButton;
struct Settings;
namespace Ui {
class PictureListDialog;
}

// The picture list dialog: up to MaxPictures picture files, one a row, in the order they take turns.
// Once it is accepted, pictures() holds the confirmed list.
class PictureListDialog : public SettingsDialog
{
    Q_OBJECT
public:
    explicit PictureListDialog(const Settings &settings, QWidget *parent = nullptr);
    ~PictureListDialog() override;

    PictureRows pictures() const;

private:
    std::unique_ptr<Ui::PictureListDialog> ui;
    QList<QLineEdit *> paths; // one a row, row 1 first
    QList<QToolButton *> browseButtons;
    QList<QToolButton *> clearButtons;

    void browse(int row);
    void clear(int row);
    void showRows(const PictureRows &rows);

    QString m_lastChosen;
};
