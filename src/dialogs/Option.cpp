/*
 * Fills eight check boxes from ClockSettings while the dialog is built, and writes them back when
 * Button1 is clicked; Button2 closes without writing. Button1 also acts on the main form straight
 * away, switching N6, N7 and the stay-on-top state to match their boxes.
 */
#include "dialogs/Option.h"

#include "ui_Option.h"

#include "art/ColorTable.h"
#include "clock/MainForm.h"

#include <QAction>

TForm4::TForm4(QWidget *parent)
    : FixedDialog(parent)
    , ui(std::make_unique<Ui::TForm4>())
{
    ui->setupUi(this);
    finishForm(ui->GroupBox1);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm4::Button2Click);

    // The boxes exist once setupUi has run. Just the two buttons are connected, so setting the
    // boxes here writes nothing back to ClockSettings.
    FormCreate();
}

TForm4::~TForm4() = default;

void TForm4::FormCreate()
{
    // A setting of 0 unchecks, 1 checks, and any other value leaves the box as designed.
    const std::pair<QCheckBox *, qint32> boxes[] = {
        {ui->CheckBox1, ClockSettings.G_Size}, {ui->CheckBox2, ClockSettings.Moji},
        {ui->CheckBox3, ClockSettings.ColorX}, {ui->CheckBox4, ClockSettings.NoPrint},
        {ui->CheckBox5, ClockSettings.Center},
    };
    for (const auto &[box, setting] : boxes) {
        if (setting == 0 || setting == 1)
            box->setChecked(setting == 1);
    }
    ui->CheckBox6->setChecked(Form1->isStayOnTop()); // how the window is now, not the setting
    ui->CheckBox7->setChecked(ClockSettings.Sec_Print == 1);
    ui->CheckBox8->setChecked(ClockSettings.O_Moji == 1);
}

void TForm4::Button1Click()
{
    ClockSettings.G_Size = ui->CheckBox1->isChecked() ? 1 : 0;

    ClockSettings.Moji = ui->CheckBox2->isChecked() ? 1 : 0;
    Form1->N6->setEnabled(ui->CheckBox2->isChecked());

    if (ui->CheckBox3->isChecked()) {
        ClockSettings.ColorX = 1;
        // MColor changes only if the pen colour is found in the table; otherwise it keeps its
        // earlier index, while ColorX is 1 all the same.
        if (const std::optional<qint32> index = IndexOfColor(Form1->Image2.penColor))
            ClockSettings.MColor = *index;
    } else {
        ClockSettings.ColorX = 0;
    }

    ClockSettings.NoPrint = ui->CheckBox4->isChecked() ? 1 : 0;
    ClockSettings.Center = ui->CheckBox5->isChecked() ? 1 : 0;

    ClockSettings.FormStyle = ui->CheckBox6->isChecked() ? 1 : 0;
    Form1->setStayOnTop(ui->CheckBox6->isChecked());

    ClockSettings.Sec_Print = ui->CheckBox7->isChecked() ? 1 : 0;
    // Takes the value just stored, so the two fields agree after OK whatever SecToggled held
    // before.
    ClockSettings.SecToggled = ClockSettings.Sec_Print;

    ClockSettings.O_Moji = ui->CheckBox8->isChecked() ? 1 : 0;
    Form1->N7->setEnabled(ui->CheckBox8->isChecked());

    ClockSettings.RedrawRequest = 1;
    accept();
}

void TForm4::Button2Click()
{
    reject();
}
