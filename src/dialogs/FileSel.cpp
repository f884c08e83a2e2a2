/*
 * Edits the picture list in six line edits, which hold the working copy while the dialog is open.
 * Picking or clearing reads all rows into a PictureRows, changes that and writes it back to the
 * edits. ClockSettings.File is read at construction and written only by Button1Click(), so
 * rejecting the dialog leaves the list as it was.
 */
#include "dialogs/FileSel.h"

#include "ui_FileSel.h"

#include "art/Artwork.h"
#include "clock/ClockSettings.h"
#include "dialogs/PictureChooser.h"


TForm3::TForm3(QWidget *parent)
    : FixedDialog(parent)
    , ui(std::make_unique<Ui::TForm3>())
{
    ui->setupUi(this);
    finishForm(ui->GroupBox2);
    // Row n is at index n - 1 in all three lists, so their orders must match: row 2 is Edit2,
    // BitBtn2 and BitBtn8.
    edits = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6};
    picks = {ui->BitBtn1, ui->BitBtn2, ui->BitBtn3, ui->BitBtn4, ui->BitBtn5, ui->BitBtn6};
    clears = {ui->BitBtn7, ui->BitBtn8, ui->BitBtn9, ui->BitBtn10, ui->BitBtn11, ui->BitBtn12};

    const QIcon load(Artwork::loadGlyph());
    const QIcon erase(Artwork::eraseGlyph());
    for (int row = 1; row <= 6; ++row) {
        picks[row - 1]->setIcon(load);
        clears[row - 1]->setIcon(erase);
        connect(picks[row - 1],  &QToolButton::clicked, this, [this, row] { BitBtnPickClick(row); });
        connect(clears[row - 1], &QToolButton::clicked, this, [this, row] { BitBtnClearClick(row); });
    }
    // Esc belongs to the first pick button, as in the form this copies: it opens the chooser for
    // row 1 and does not close the dialog.
    setCancelButton(ui->BitBtn1);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm3::Button2Click);

    FormCreate();
}

TForm3::~TForm3() = default;

QStringList TForm3::nameFilters()
{
    return {QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)"),
            otherPictureFormatsFilter(QStringLiteral("その他の画像"), {QStringLiteral("bmp")})};
}

PictureRows TForm3::rows() const
{
    PictureRows rows;
    for (int i = 0; i < 6; ++i)
        rows[std::size_t(i)] = edits[i]->text();
    return rows;
}

void TForm3::showRows(const PictureRows &rows)
{
    for (int i = 0; i < 6; ++i)
        edits[i]->setText(rows[std::size_t(i)]);
}

void TForm3::FormCreate()
{
    // A count above 6 would index past the edits; outside 1 to 6 no row is filled.
    if (ClockSettings.Files < 1 || ClockSettings.Files > 6)
        return;
    for (int row = 1; row <= ClockSettings.Files; ++row)
        edits[row - 1]->setText(ClockSettings.File[row]);
}

void TForm3::BitBtnPickClick(int row)
{
    const QString path = choosePictureFile(this, nameFilters(), m_lastChosen);
    // An empty path means no file was chosen: the rows and m_lastChosen stay as they are.
    if (path.isEmpty())
        return;
    m_lastChosen = path;
    PictureRows list = rows();
    pickIntoRow(list, row, path);
    showRows(list);
}

void TForm3::BitBtnClearClick(int row)
{
    PictureRows list = rows();
    clearRow(list, row);
    showRows(list);
}

void TForm3::Button1Click()
{
    const PictureRows list = rows();
    const int files = lastFilledRow(list);
    ClockSettings.Files = files;
    // File counts from 1 and the list from 0. With files at 2, File[1] and File[2] take list[0]
    // and list[1], and File[3] to File[6] are emptied, so no old path lingers.
    for (int row = 1; row <= 6; ++row)
        ClockSettings.File[row] = row <= files ? list[std::size_t(row - 1)] : QString();
    ClockSettings.MissingPrompted = 0;
    ClockSettings.RedrawRequest = 1;
    accept();
}

void TForm3::Button2Click()
{
    reject();
}
