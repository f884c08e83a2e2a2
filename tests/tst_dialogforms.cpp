// Every dialog in every language the program ships and every style Qt has here: each text shows
// whole, nothing is cut off by its parent, group boxes are drawn with the caption on the frame and
// every row inside it, and the Japanese forms keep exactly their designed sizes.
#include "app/Languages.h"
#include "art/Artwork.h"
#include "core/Settings.h"
#include "ui/AboutDialog.h"
#include "ui/DialColourDialog.h"
#include "ui/HandColourDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/OriginalDialDialog.h"
#include "ui/PictureListDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using MakeDialog = std::function<std::unique_ptr<QDialog>()>;

struct Form
{
    const char *name;
    MakeDialog make;
    QSize designed; // the client size of the Japanese form
};

const Settings &noSettings()
{
    static const Settings settings;
    return settings;
}

QList<Form> forms()
{
    return {
        {"hand colour", [] { return std::make_unique<HandColourDialog>(0); }, {305, 235}},
        {"dial colour", [] { return std::make_unique<DialColourDialog>(0); }, {306, 235}},
        {"pictures", [] { return std::make_unique<PictureListDialog>(noSettings()); }, {362, 247}},
        {"options", [] { return std::make_unique<OptionsDialog>(noSettings()); }, {258, 205}},
        {"dial face",
         [] { return std::make_unique<OriginalDialDialog>(noSettings(), Artwork::originalDials()); },
         {544, 231}},
        {"about", [] { return std::make_unique<AboutDialog>(); }, {230, 105}},
    };
}

QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Where the style draws a button's text.
QRect textRoom(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QStyle::SubElement element = qobject_cast<const QCheckBox *>(button) ? QStyle::SE_CheckBoxContents
        : qobject_cast<const QRadioButton *>(button)                           ? QStyle::SE_RadioButtonContents
                                                                               : QStyle::SE_PushButtonContents;
    return button->style()->subElementRect(element, &option, button);
}

QStyleOptionGroupBox groupOption(const QGroupBox *group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return option;
}

QString describe(const QWidget *widget)
{
    const QRect g = widget->geometry();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(widget->objectName(), textOf(widget))
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

} // namespace

class TestDialogForms : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();
};

void TestDialogForms::cleanupTestCase()
{
    installTranslations(*qApp, QLocale(QLocale::Japanese, QLocale::Japan));
}

void TestDialogForms::everyTextShowsWhole_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("form");
    const QList<Form> all = forms();
    for (const QString &style : QStyleFactory::keys()) {
        for (const char *locale : {"ja_JP.UTF-8", "en_US.UTF-8"}) {
            for (int form = 0; form < all.size(); ++form)
                QTest::addRow("%s, %s, %s", qPrintable(style), locale, all[form].name) << style << locale << form;
        }
    }
}

void TestDialogForms::everyTextShowsWhole()
{
    QFETCH(QString, style);
    QFETCH(QString, locale);
    QFETCH(int, form);
    QApplication::setStyle(QStyleFactory::create(style));
    installTranslations(*qApp, QLocale(locale));
    const Form designed = forms().at(form);
    const std::unique_ptr<QDialog> dialog = designed.make();

    if (locale.startsWith("ja"))
        QCOMPARE(dialog->size(), designed.designed);
    else
        QVERIFY(dialog->width() >= designed.designed.width() && dialog->height() >= designed.designed.height());

    int texts = 0;
    for (const QWidget *widget : dialog->findChildren<QWidget *>()) {
        const QString text = textOf(widget);
        if (text.isEmpty())
            continue;
        ++texts;
        const QSize textSize = widget->fontMetrics().size(Qt::TextShowMnemonic, text);
        if (qobject_cast<const QPushButton *>(widget)) {
            // A push button's hint has the style's least width, which the forms' buttons are below.
            const QRect room = textRoom(static_cast<const QAbstractButton *>(widget));
            QVERIFY2(room.width() >= textSize.width() && room.height() >= textSize.height(),
                     qPrintable(describe(widget)));
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            // The hint's height pads the text beyond the forms' designed 17 pixels: the text's own
            // height is what must fit there.
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(describe(widget)));
            QVERIFY2(textRoom(button).height() >= textSize.height(), qPrintable(describe(widget)));
        } else {
            QVERIFY2(widget->sizeHint().width() <= widget->width() && widget->sizeHint().height() <= widget->height(),
                     qPrintable(describe(widget)));
        }

        // Nothing cut off by its parent: a group's rows inside its frame, the rest inside the form
        // (the About box's panel is cut by the form as designed, its labels are not).
        const QWidget *parent = widget->parentWidget();
        QRect room = parent->rect();
        if (const auto *group = qobject_cast<const QGroupBox *>(parent)) {
            const QStyleOptionGroupBox option = groupOption(group);
            room = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
            QCOMPARE(group->contentsRect(), room);
        }
        QVERIFY2(room.contains(widget->geometry()), qPrintable(describe(widget)));
        const QRect inForm(widget->mapTo(dialog.get(), QPoint(0, 0)), widget->size());
        QVERIFY2(dialog->rect().contains(inForm), qPrintable(describe(widget)));

        // Nor covered by a neighbour with text of its own in the same row, as a widened caption
        // would cover the next column. (The forms' rows overlap by a pixel or two as designed.)
        for (const QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (sibling == widget || textOf(sibling).isEmpty())
                continue;
            const QRect shared = sibling->geometry() & widget->geometry();
            QVERIFY2(shared.height() * 2 <= std::min(sibling->height(), widget->height()),
                     qPrintable(describe(widget) + " and " + describe(sibling)));
        }
    }
    QVERIFY(texts > 0);

    for (const QGroupBox *group : dialog->findChildren<QGroupBox *>()) {
        const QStyleOptionGroupBox option = groupOption(group);
        const QStyle *groupStyle = group->style();
        const QRect frame = groupStyle->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
        const QRect caption = groupStyle->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        const QRect contents = groupStyle->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                                          group);
        // The caption on the frame's top line, in from the window's left edge, and whole.
        QVERIFY2(caption.top() < frame.top() && frame.top() < caption.bottom(), qPrintable(group->objectName()));
        QVERIFY2(group->mapTo(dialog.get(), caption.topLeft()).x() > 0, qPrintable(group->objectName()));
        QVERIFY2(caption.width() >= group->fontMetrics().horizontalAdvance(group->title()),
                 qPrintable(group->objectName()));
        QVERIFY2(caption.right() < frame.right(), qPrintable(group->objectName()));
        // Every row below the caption and inside the frame.
        QVERIFY(contents.top() > caption.bottom());
        QVERIFY(frame.contains(contents));
        for (const QWidget *row : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(contents.contains(row->geometry()), qPrintable(describe(row)));
    }
}

QTEST_MAIN(TestDialogForms)
#include "tst_dialogforms.moc"
