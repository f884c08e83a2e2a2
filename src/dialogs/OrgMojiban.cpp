#include "dialogs/OrgMojiban.h"

#include "ui_OrgMojiban.h"

#include "art/Artwork.h"
#include "clock/FormFont.h"
#include "clock/MainForm.h"
#include "dialogs/PictureChooser.h"


namespace {

constexpr int BuiltInFaces = 3;

} // namespace

TForm7::TForm7(QWidget *parent)
    : FixedDialog(parent)
    , ui(std::make_unique<Ui::TForm7>())
{
    // Not a fixed dialog but an ordinary window, which can be resized, minimised and maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    setFont(formFont());
    widenToCaptions(this);
    move(561, 453); // where the form was placed, not centred
    previews = {ui->Image1, ui->Image2, ui->Image3, ui->Image4};
    choices = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4};
    ui->BitBtn1->setIcon(QIcon(Artwork::loadGlyph()));
    ui->BitBtn2->setIcon(QIcon(Artwork::eraseGlyph()));
    ui->Button1->setAutoDefault(false); // nothing is the default button
    ui->Button2->setAutoDefault(false);
    for (QLabel *preview : previews)
        preview->installEventFilter(this);

    setCancelButton(ui->BitBtn1); // Esc loads a face, as in the form this copies

    connect(ui->Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
    connect(ui->BitBtn1, &QToolButton::clicked, this, &TForm7::BitBtn1Click);
    connect(ui->BitBtn2, &QToolButton::clicked, this, &TForm7::BitBtn2Click);

    FormCreate();
}

TForm7::~TForm7() = default;

QStringList TForm7::nameFilters()
{
    // Qt separates the patterns of one entry with spaces.
    return {QStringLiteral("すべてのﾌｧｲﾙ (*.bmp *.ico *.emf *.wmf)"), QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)"),
            QStringLiteral("ｱｲｺﾝ (*.ico)"), QStringLiteral("ｴﾝﾊﾝｽ ﾒﾀﾌｧｲﾙ (*.emf)"),
            QStringLiteral("ﾒﾀﾌｧｲﾙ (*.wmf)")};
}

void TForm7::showPreview(int face)
{
    QImage preview; // empty: the list makes it white, then draws the face over it
    Form1->ImageList2.draw(preview, face);
    previews[face]->setPixmap(QPixmap::fromImage(preview));
}

void TForm7::FormCreate()
{
    for (int face = 0; face < BuiltInFaces; ++face)
        showPreview(face);
    if (Form1->ImageList2.count() > BuiltInFaces)
        showPreview(BuiltInFaces);

    const qint32 chosen = ClockSettings.O_Moji_Num;
    if (chosen >= 0 && chosen < int(choices.size()))
        choices[chosen]->setChecked(true);
    if (ClockSettings.O_Moji_Mask == 1)
        ui->RadioButton2->setChecked(true);
}

bool TForm7::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a preview chooses its face, even one that is missing.
    if (event->type() == QEvent::MouseButtonPress) {
        const qsizetype face = previews.indexOf(qobject_cast<QLabel *>(watched));
        if (face >= 0)
            choices[face]->setChecked(true);
    }
    return FixedDialog::eventFilter(watched, event);
}

void TForm7::Button1Click()
{
    for (int face = 0; face < int(choices.size()); ++face) {
        if (choices[face]->isChecked()) {
            ClockSettings.O_Moji_Num = face;
            break;
        }
    }
    ClockSettings.RedrawRequest = 1;
    accept();
}

void TForm7::Button2Click()
{
    reject();
}

void TForm7::removeUserFaces()
{
    // A picture may have given several faces: they all go, so that only the new one is the user's.
    ImageList &faces = Form1->ImageList2;
    while (faces.count() > BuiltInFaces)
        faces.remove(BuiltInFaces);
}

void TForm7::BitBtn1Click()
{
    const QString path = choosePictureFile(this, nameFilters());
    if (path.isEmpty())
        return;
    removeUserFaces();
    ClockSettings.O_Moji_Mask = ui->RadioButton1->isChecked() ? 0 : 1;
    ClockSettings.O_Moji_File = path;
    // A file that gives no face leaves the preview plain white.
    Form1->ImageList2.appendFromFile(path, *userFaceMaskColor(ClockSettings.O_Moji_Mask));
    ui->Image4->clear();
    showPreview(BuiltInFaces);
}

void TForm7::BitBtn2Click()
{
    removeUserFaces();
    if (ui->CheckBox4->isChecked())
        ui->CheckBox1->setChecked(true);
    ClockSettings.O_Moji_File.clear();
    ui->Image4->clear();
}
