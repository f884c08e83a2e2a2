#include "ui/PictureListDialog.h"

#include "ui_PictureListDialog.h"

#include "art/Artwork.h"
#include "core/Settings.h"
#include "ui/PictureChooser.h"

#include <QStyle>

PictureListDialog::PictureListDialog(const Settings &settings, QWidget *parent)
    : SettingsDialog(parent)
    , ui(std::make_unique<Ui::PictureListDialog>())
{
    ui->setupUi(this);
    finishForm(ui->pictureGroup);

    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon load(Artwork::loadGlyph());
    const QIcon erase(Artwork::eraseGlyph());
    // The form designs the rows as path<n>, folder<n>, browse<n> and clear<n>; the dialog takes as
    // many as the clock lists pictures, and its test checks that the form has exactly those.
    for (int row = 1; row <= MaxPictures; ++row) {
        paths << ui->pictureGroup->findChild<QLineEdit *>(QStringLiteral("path%1").arg(row));
        folderButtons << ui->pictureGroup->findChild<QToolButton *>(QStringLiteral("folder%1").arg(row));
        browseButtons << ui->pictureGroup->findChild<QToolButton *>(QStringLiteral("browse%1").arg(row));
        clearButtons << ui->pictureGroup->findChild<QToolButton *>(QStringLiteral("clear%1").arg(row));
        folderButtons[row - 1]->setIcon(folder);
        browseButtons[row - 1]->setIcon(load);
        clearButtons[row - 1]->setIcon(erase);
        connect(folderButtons[row - 1], &QToolButton::clicked, this, [this, row] { browse(row, choosePictureFolder); });
        connect(browseButtons[row - 1], &QToolButton::clicked, this, [this, row] { browse(row, choosePictureFile); });
        connect(clearButtons[row - 1], &QToolButton::clicked, this, [this, row] { clear(row); });
    }
    // Esc belongs to the first browse button: it opens the chooser for row 1 and does not close
    // the dialog, so that a stray Esc never throws away the rows.
    setCancelButton(ui->browse1);

    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // A count outside 1 to MaxPictures shows no rows.
    if (settings.pictureCount >= 1 && settings.pictureCount <= MaxPictures) {
        for (int row = 1; row <= settings.pictureCount; ++row)
            paths[row - 1]->setText(*settings.picture(row));
    }
}

PictureListDialog::~PictureListDialog() = default;

PictureRows PictureListDialog::pictures() const
{
    PictureRows rows;
    for (int i = 0; i < MaxPictures; ++i)
        rows[std::size_t(i)] = paths[i]->text();
    return rows;
}

void PictureListDialog::showRows(const PictureRows &rows)
{
    for (int i = 0; i < MaxPictures; ++i)
        paths[i]->setText(rows[std::size_t(i)]);
}

void PictureListDialog::browse(int row, Chooser choose)
{
    choose(this, m_lastChosen, [this, row](const QString &path) {
        m_lastChosen = path;
        PictureRows list = pictures();
        pickIntoRow(list, row, path);
        showRows(list);
    });
}

void PictureListDialog::clear(int row)
{
    PictureRows list = pictures();
    clearRow(list, row);
    showRows(list);
}
