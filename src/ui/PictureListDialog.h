#pragma once

#include "core/PictureRows.h"
#include "ui/SettingsDialog.h"

#include <functional>
#include <memory>

class QLineEdit;
class QToolButton;
struct Settings;
namespace Ui {
class PictureListDialog;
}

// The picture list dialog: up to MaxPictures picture files or folders of pictures, one a row, in
// the order they take turns. Once it is accepted, pictures() holds the confirmed list.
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
    QList<QToolButton *> folderButtons;
    QList<QToolButton *> browseButtons;
    QList<QToolButton *> clearButtons;

    using Chooser = void (*)(QWidget *parent, const QString &start, std::function<void(const QString &path)> chosen);
    // Picks a file or a folder, as `choose` asks for it, into row `row`.
    void browse(int row, Chooser choose);
    void clear(int row);
    void showRows(const PictureRows &rows);

    QString m_lastChosen;
};
