#include "ScriptedDialogSeam.h"
#include "TypeText.h"

#include "core/Dates.h"
#include "core/Exceptions.h"
#include "data/VqxList.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/TypedNumbers.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/FileNameEdit.h"
#include "ui/VqxComboBox.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

// ---- Number edits ------------------------------------------------------------

TEST(NumberEdit, WritesValuesInItsDisplayFormat)
{
    struct TCase {
        const char16_t *format;
        qint64 units;
        const char16_t *text;
    };
    const TCase cases[] = {
        {u"0.00", 12345000, u"1234,50"},
        {u"0.00", 0, u"0,00"},
        {u"0.00", -5000, u"-0,50"},
        {u"0.00", 12345, u"1,23"}, // shown to the grosz, halves of a grosz upwards
        {u"0.00", 12350, u"1,24"},
        {u",0.00", 12345678910, u"1.234.567,89"},
        {u"0.####", 125000, u"12,5"},
        {u"0.####", 40123, u"4,0123"},
        {u"0.####", 120000, u"12"},
        {u"0.#### %", 125, u"0,0125 %"},
        {u"0", 1234560000, u"123456"},
    };
    for (const TCase &c : cases) {
        const QString format = QString::fromUtf16(c.format);
        EXPECT_EQ(TvqxNumberEdit::FormatValue(Money::FromUnits(c.units), format), QString::fromUtf16(c.text))
            << format.toStdString() << " " << c.units;
    }
}

TEST(NumberEdit, ReadsTypedAmountsExactlyToItsDecimals)
{
    struct TCase {
        const char16_t *format;
        const char16_t *typed;
        qint64 units;
    };
    const TCase cases[] = {
        {u"0.####", u"1234,5678", 12345678},
        {u"0.####", u"0,00005", 0},     // half a unit: to the even neighbour
        {u"0.####", u"0,00015", 2},
        {u"0.####", u"1,23455", 12346},
        {u"0.####", u"0.1", 1000},      // a point without a comma is the decimal point
        {u"0.00", u"19,99", 199900},
        {u"0.00", u"0,285", 2900},      // two decimals: to the grosz, halves away from zero
        {u"0.00", u"-1,005", -10100},
        {u",0.00", u"1.234.567,89", 12345678900},
        {u"0.#### %", u"12,5 %", 125000},
        {u"0.00", u"", 0},
        {u"0.00", u"21474836,48", 214748364800}, // beyond 32 bits
    };
    for (const TCase &c : cases) {
        TvqxNumberEdit edit;
        edit.SetDisplayFormat(QString::fromUtf16(c.format));
        edit.setText(QString::fromUtf16(c.typed));
        EXPECT_EQ(edit.CheckedValue().Units(), c.units) << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST(NumberEdit, LetsOnlyNumbersInAndNamesATextThatIsNone)
{
    TvqxRxCalcEdit edit;
    RetypeText(&edit, QStringLiteral("12a,5ł0"));
    EXPECT_EQ(edit.text(), QStringLiteral("12,50"));

    TvqxRxCalcEdit whole;
    whole.SetDisplayFormat(QStringLiteral("0"));
    RetypeText(&whole, QStringLiteral("1,5.2"));
    EXPECT_EQ(whole.text(), QStringLiteral("152"));

    // A lone sign: no number. Value() falls back to 0, the check names it.
    RetypeText(&edit, QStringLiteral("-"));
    EXPECT_EQ(edit.Value(), Money());
    try {
        edit.CheckedValue();
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"%„-” nie jest liczbą!"));
    }

    RetypeText(&whole, QStringLiteral("99999999999"));
    EXPECT_THROW(whole.CheckedInteger(), Exception);
    RetypeText(&whole, QStringLiteral("-2147483648"));
    EXPECT_EQ(whole.CheckedInteger(), -2147483648);
}

// One typed text, one value, in every kind of box: a stock, a quantity, a
// price, an amount, a rate, a percentage read "4.012" as 4012 alike, and
// the box shows the value it read once the user leaves it.
TEST(NumberEdit, OneTypedTextHasOneValueInEveryKindOfBox)
{
    const struct {
        const char16_t *typed;
        const char *value; // nullptr: no number
    } texts[] = {
        {u"4.012", "4012"},   {u"1.500", "1500"},   {u"12.345.678", "12345678"}, {u"10.50", "10,5"},
        {u"0.125", "0,125"},  {u"1.234,5", "1234,5"}, {u"4,012", "4,012"},      {u"1,234.5", nullptr},
        {u"1.23.4", nullptr},
    };
    const char16_t *formats[] = {u",0.#### szt.", u"0.####", u"0.00", u",0.00", u",0.0000", u"0.#### %"};
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    for (const char16_t *format : formats) {
        TvqxNumberEdit box;
        box.SetDisplayFormat(QString::fromUtf16(format));
        for (const auto &t : texts) {
            const QString typed = QString::fromUtf16(t.typed);
            box.setText(typed);
            QApplication::sendEvent(&box, &out);
            if (!t.value) {
                EXPECT_EQ(ErrorTextOf([&] { box.CheckedValue(); }), TypedNumberRefusal(typed))
                    << QString::fromUtf16(format).toStdString() << " " << typed.toStdString();
                continue;
            }
            const Money value = box.RoundToDecimals(StrToMoney(QString::fromLatin1(t.value)));
            EXPECT_EQ(box.CheckedValue(), value) << QString::fromUtf16(format).toStdString() << " " << typed.toStdString();
            EXPECT_EQ(box.text(), TvqxNumberEdit::FormatValue(value, QString::fromUtf16(format)))
                << QString::fromUtf16(format).toStdString() << " " << typed.toStdString();
        }
    }
}

// The box's validator, its check and its value read a text by one rule: what
// the rule refuses is never acceptable, keeps its text for the check to name
// (with the field it stands in), and is named again by the form's check.
TEST(NumberEdit, TheValidatorTheCheckAndTheValueReadOneRule)
{
    QWidget form;
    auto *rows = new QFormLayout(&form);
    auto *quantity = new TvqxCurrencyEdit;
    auto *unitRow = new QWidget;
    auto *unitLayout = new QHBoxLayout(unitRow);
    unitLayout->addWidget(quantity);
    rows->addRow(QStringLiteral(u"Ilość:"), unitRow);
    auto *price = new TvqxCurrencyEdit(&form);
    auto *label = new QLabel(QStringLiteral(u"&Cena:"), &form);
    label->setBuddy(price);
    EXPECT_EQ(quantity->FieldName(), QStringLiteral(u"Ilość")) << "the row's caption, beside its unit";
    EXPECT_EQ(price->FieldName(), QStringLiteral("Cena"));
    price->SetFieldName(QStringLiteral(u"Cena przed korektą"));
    EXPECT_EQ(price->FieldName(), QStringLiteral(u"Cena przed korektą"));

    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Box);
        QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        int pos = int(text.size());
        const QValidator::State state = quantity->validator()->validate(text, pos);
        quantity->setText(QString::fromUtf16(n.Text));
        if (n.Value) {
            EXPECT_EQ(state, QValidator::Acceptable);
            EXPECT_EQ(quantity->CheckedValue(), TypedNumberValue(n));
            EXPECT_EQ(ErrorTextOf([&] { RefuseUnreadableNumbers(&form); }), QString());
            continue;
        }
        // Letters and '/' are not let in at all; the rest is a number not
        // yet finished.
        EXPECT_NE(state, QValidator::Acceptable);
        EXPECT_EQ(quantity->Value(), Money());
        EXPECT_EQ(ErrorTextOf([&] { quantity->CheckedValue(); }), TypedNumberRefusalPart(n, QStringLiteral(u"Ilość")));
        EXPECT_EQ(ErrorTextOf([&] { RefuseUnreadableNumbers(&form); }), TypedNumberRefusalPart(n, QStringLiteral(u"Ilość")));
        quantity->setEnabled(false);
        EXPECT_EQ(ErrorTextOf([&] { RefuseUnreadableNumbers(&form); }), QString()) << "a box the user cannot change";
        quantity->setEnabled(true);
    }
}

TEST(NumberEdit, ShowsWhatItReadsOnceTheUserLeavesIt)
{
    TvqxRxCalcEdit edit;
    RetypeText(&edit, QStringLiteral("1,235"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
    EXPECT_EQ(edit.text(), QStringLiteral("1,24"));
    EXPECT_EQ(edit.Value(), Money::FromUnits(12400));

    // A text that is no number stays as typed, for the check to name it.
    RetypeText(&edit, QStringLiteral("-"));
    QApplication::sendEvent(&edit, &out);
    EXPECT_EQ(edit.text(), QStringLiteral("-"));

    // The grouped amount edit groups only while it has no focus.
    TvqxCurrencyEdit amount;
    amount.SetValue(Money::FromInteger(1234567));
    EXPECT_EQ(amount.text(), QStringLiteral("1.234.567,00"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&amount, &in);
    EXPECT_EQ(amount.text(), QStringLiteral("1234567,00"));
    EXPECT_EQ(amount.Value(), Money::FromInteger(1234567));
    QApplication::sendEvent(&amount, &out);
    EXPECT_EQ(amount.text(), QStringLiteral("1.234.567,00"));
}

// Every value a box shows reads back as that value, whatever its format and
// unit: written by the box, typed as the box shows it with and without its
// focus, and carried through a change of the unit. A unit is no part of the
// number ("5 m2" is 5, "1.000 szt." a thousand), and the dots of a grouped
// format without decimals group thousands.
TEST(NumberEdit, ReadsBackEveryValueItShowsInEachFormatAndUnit)
{
    const char16_t *const formats[] = {u",0.####", u"0.####", u",0.00", u"0.00", u",0.0000", u"0.00##", u",0.##", u"0"};
    const char16_t *const units[] = {u"", u"szt.", u"kg", u"l", u"m2", u"m3", u"%", u"100g", u"op. 0,5 l"};
    const char16_t *const values[] = {u"0",     u"5",      u"40",      u"999",       u"1000",          u"1234,5",
                                      u"2500",  u"12000",  u"1000000", u"-1000",     u"0,0001",        u"1234567,8912",
                                      u"0,5",   u"-12,34", u"100",     u"999999,99", u"1000000000,25"};
    int pairs = 0, misread = 0;
    for (const char16_t *f : formats)
        for (const char16_t *u : units) {
            const QString unit = QString::fromUtf16(u);
            const QString format = QString::fromUtf16(f) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
            QString focusedFormat = format;
            focusedFormat.remove(0, focusedFormat.startsWith(QLatin1Char(',')) ? 1 : 0);
            for (const char16_t *v : values) {
                SCOPED_TRACE(format.toStdString() + " " + QString::fromUtf16(v).toStdString());
                TvqxNumberEdit box;
                box.SetDisplayFormat(format);
                const Money shown = box.RoundToDecimals(StrToMoney(QString::fromUtf16(v)));
                box.SetValue(StrToMoney(QString::fromUtf16(v)));
                const QString text = box.text();
                ++pairs;
                misread += box.Value() != shown;
                EXPECT_EQ(box.Value(), shown) << text.toStdString();
                // typed back as shown, grouped or (as the box shows it while
                // it has the focus) not
                for (const QString &typed : {text, TvqxNumberEdit::FormatValue(shown, focusedFormat)}) {
                    TvqxNumberEdit again;
                    again.SetDisplayFormat(format);
                    again.setText(typed);
                    const QString error = ErrorTextOf([&] { EXPECT_EQ(again.CheckedValue(), shown) << typed.toStdString(); });
                    EXPECT_EQ(error, QString());
                }
                // another unit, then back: the value stays
                box.SetDisplayFormat(QStringLiteral(",0.#### m2"));
                box.SetDisplayFormat(format);
                EXPECT_EQ(box.Value(), shown) << box.text().toStdString();
            }
        }
    EXPECT_EQ(misread, 0) << "of " << pairs << " values shown";
}

TEST(NumberEdit, TakesAValueTypedInAnyFormItShows)
{
    struct TCase {
        const char16_t *format, *typed, *value; // value nullptr: no number
    };
    const TCase cases[] = {
        {u",0.#### szt.", u"1.000 szt.", u"1000"},   {u",0.#### szt.", u"1000", u"1000"},
        {u",0.#### szt.", u"1 000", u"1000"},        {u",0.#### szt.", u"1000 SZT.", u"1000"},
        {u",0.#### szt.", u"1.000", u"1000"},        {u",0.#### szt.", u"12.345.678", u"12345678"},
        {u",0.#### kg", u"1.234,5 kg", u"1234,5"},   {u",0.#### kg", u"1234,5kg", u"1234,5"},
        {u",0.#### m2", u"5 m2", u"5"},              {u",0.#### m2", u"5m2", u"5"},
        {u",0.#### m2", u"40", u"40"},               {u",0.#### 2", u"52", u"52"},
        {u",0.#### 2", u"5 2", u"5"},                {u",0.#### kg", u"-1.000 kg", u"-1000"},
        // a point that groups no thousands is the decimal comma, as typed anywhere
        {u",0.#### kg", u"1.5", u"1,5"},             {u",0.#### kg", u"0.500", u"0,5"},
        {u",0.#### kg", u"12.5 kg", u"12,5"},
        {u",0.00", u"10.50", u"10,5"},               {u"0.00", u"10.50", u"10,5"},
        {u",0.00", u"1.234,56", u"1234,56"},         {u"0.#### %", u"12,5%", u"12,5"},
        {u"0.#### %", u"12,5 %", u"12,5"},
        {u",0.#### kg", u" kg", u"0"},               {u",0.#### kg", u"", u"0"},
        // a unit that is not the box's, or a letter, is no part of a number
        {u",0.#### kg", u"5 m2", nullptr},           {u",0.#### szt.", u"1.000 szt", nullptr},
        {u",0.#### kg", u"5 gr", nullptr},           {u",0.00", u"12 zł", nullptr},
        {u",0.#### m2", u"5 m", nullptr},            {u"0.#### %", u"1%2", nullptr},
    };
    for (const TCase &c : cases) {
        const QString format = QString::fromUtf16(c.format), typed = QString::fromUtf16(c.typed);
        const std::optional<Money> read = TvqxNumberEdit::ParseValue(typed, format);
        if (!c.value) {
            EXPECT_FALSE(read) << format.toStdString() << " " << typed.toStdString();
            TvqxNumberEdit box;
            box.SetDisplayFormat(format);
            box.setText(typed);
            EXPECT_EQ(ErrorTextOf([&] { box.CheckedValue(); }),
                      QStringLiteral(u"„") + typed.trimmed() + QStringLiteral(u"” nie jest liczbą!"));
            continue;
        }
        EXPECT_EQ(read, StrToMoney(QString::fromUtf16(c.value))) << format.toStdString() << " " << typed.toStdString();
    }

    // Typed key by key into a box that shows its unit: the unit may stay,
    // be typed, or be begun (a text the check then names).
    TvqxNumberEdit box;
    box.SetDisplayFormat(QStringLiteral(",0.#### szt."));
    box.SetValue(Money::FromInteger(1000));
    EXPECT_EQ(box.text(), QStringLiteral("1.000 szt."));
    box.setCursorPosition(1);
    box.backspace();
    EXPECT_EQ(box.text(), QStringLiteral(".000 szt.")) << "the unit does not stop an edit";
    RetypeText(&box, QStringLiteral("1.234,5 szt."));
    EXPECT_EQ(box.text(), QStringLiteral("1.234,5 szt."));
    EXPECT_EQ(box.CheckedValue(), StrToMoney(u"1234,5"));
    RetypeText(&box, QStringLiteral("7 sz"));
    EXPECT_EQ(box.text(), QStringLiteral("7 sz"));
    EXPECT_THROW(box.CheckedValue(), Exception);
    RetypeText(&box, QStringLiteral("7 kg"));
    EXPECT_EQ(box.text(), QStringLiteral("7 ")) << "another unit is not let in";
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    RetypeText(&box, QStringLiteral("1000"));
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(box.text(), QStringLiteral("1.000 szt."));
    EXPECT_EQ(box.CheckedValue(), Money::FromInteger(1000));
}

// A box focused and selected to be filled in (as a check that asks for its
// value does) keeps its text selected whole while a message takes the focus
// and gives it back, and when entered by Tab: typing replaces it.
TEST(NumberEdit, AWholeSelectionOutlivesTheReformatting)
{
    const struct {
        Qt::FocusReason out, in;
    } cases[] = {{Qt::ActiveWindowFocusReason, Qt::ActiveWindowFocusReason},
                 {Qt::PopupFocusReason, Qt::PopupFocusReason},
                 {Qt::TabFocusReason, Qt::TabFocusReason}};
    for (const auto &c : cases) {
        TvqxRateEdit rate;
        rate.SetValue(Money::FromInteger(1234));
        rate.selectAll();
        QFocusEvent out(QEvent::FocusOut, c.out), in(QEvent::FocusIn, c.in);
        QApplication::sendEvent(&rate, &out);
        EXPECT_EQ(rate.text(), QStringLiteral("1.234,0000"));
        if (c.out != Qt::TabFocusReason) {
            EXPECT_EQ(rate.selectedText(), rate.text()) << c.out;
        }
        rate.selectAll();
        QApplication::sendEvent(&rate, &in);
        EXPECT_EQ(rate.text(), QStringLiteral("1234,0000"));
        EXPECT_EQ(rate.selectedText(), rate.text()) << c.in;
        rate.insert(QStringLiteral("1,1836"));
        EXPECT_EQ(rate.Value(), Money::FromUnits(11836)) << c.in;
    }
    // A part selected is the user's, not kept.
    TvqxRateEdit part;
    part.SetValue(Money::FromInteger(12));
    part.setSelection(0, 1);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&part, &in);
    EXPECT_FALSE(part.hasSelectedText());
}

// ---- Date edit ---------------------------------------------------------------

TEST(DateEdit, MayStayEmptyAndReadsTheProgramsDateForms)
{
    TvqxDateEdit edit;
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(edit.Date(), 0);
    EXPECT_EQ(edit.CheckedDate(), 0);

    const TDateTime date = EncodeDate(2007, 1, 5);
    edit.SetDate(date + 0.75); // the time of day is dropped
    EXPECT_EQ(edit.text(), QStringLiteral("05-01-2007"));
    EXPECT_EQ(edit.Date(), date);
    edit.SetDate(0);
    EXPECT_TRUE(edit.IsEmpty());

    for (const char *typed : {"2007-01-05", "5-01-2007", "20070105"}) {
        edit.setText(QString::fromLatin1(typed));
        EXPECT_EQ(edit.Date(), date) << typed;
    }

    edit.setText(QStringLiteral("31-02-2007"));
    EXPECT_EQ(edit.Date(), 0);
    try {
        edit.CheckedDate();
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"31-02-2007 nie jest poprawną datą!")));
    }
}

TEST(DateEdit, TheCalendarOpensAtTheDateShownAndSetsTheChosenDay)
{
    ScopedFixedClock clock(2007, 6, 14);
    TvqxDateEdit edit;
    edit.show();
    edit.DropDown();
    ASSERT_NE(edit.Calendar(), nullptr);
    EXPECT_EQ(edit.Calendar()->selectedDate(), QDate(2007, 6, 14)); // empty: today
    QSignalSpy chosen(&edit, &TvqxDateEdit::DateChosen);
    Q_EMIT edit.Calendar()->activated(QDate(2007, 7, 2));
    EXPECT_EQ(edit.Date(), EncodeDate(2007, 7, 2));
    EXPECT_EQ(chosen.count(), 1);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(edit.Calendar(), nullptr);
}

// ---- File and folder edits -----------------------------------------------------

TEST(FileNameEdit, TheDialogsAnswerReplacesThePathAndACancelKeepsIt)
{
    TScriptedDialogSeam seam;
    TvqxFilenameEdit file;
    file.DialogTitle = QStringLiteral("Wybierz plik");
    file.SetFileName(QStringLiteral("/dane/stary.txt"));
    QSignalSpy after(&file, &TvqxFilenameEdit::AfterDialog);
    seam.ExpectOpenFile(QStringLiteral(u"/dane/Zażółć.txt"), QStringLiteral("Wybierz plik"));
    EXPECT_TRUE(file.Browse());
    EXPECT_EQ(file.FileName(), QStringLiteral(u"/dane/Zażółć.txt"));
    seam.ExpectOpenFile(QString());
    EXPECT_FALSE(file.Browse());
    EXPECT_EQ(file.FileName(), QStringLiteral(u"/dane/Zażółć.txt"));
    EXPECT_EQ(after.count(), 1);

    TvqxDirectoryEdit folder;
    folder.DialogText = QStringLiteral("Folder kopii");
    seam.ExpectFolder(QStringLiteral("/kopie"), QStringLiteral("Folder kopii"));
    EXPECT_TRUE(folder.Browse());
    EXPECT_EQ(folder.Directory(), QStringLiteral("/kopie"));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST(FileNameEdit, FoldsTypedTextIntoWindows1250)
{
    TvqxFilenameEdit file;
    TypeText(&file, QStringLiteral(u"Łódź→€"));
    EXPECT_EQ(file.FileName(), QStringLiteral(u"Łódź?€"));
}

// ---- Combo box with objects -------------------------------------------------------

TEST(VqxComboBox, SelectItemFiresChangeOnlyWhenTheSelectionChanges)
{
    tVqxObject a, b, stranger;
    TvqxComboBox combo;
    combo.AddItem(QStringLiteral("A"), &a);
    combo.AddItem(QStringLiteral("B"), &b);
    combo.AddItem(QStringLiteral("bez obiektu"));
    QList<QObject *> senders;
    QObject::connect(&combo, &TvqxComboBox::Change, [&](QObject *sender) { senders.append(sender); });

    EXPECT_EQ(combo.SelectItem(&b), 1);
    EXPECT_EQ(combo.GetSelectedItem(), &b);
    EXPECT_EQ(combo.SelectItem(&b), 1); // already selected: no change
    EXPECT_EQ(combo.SelectItem(nullptr), 1);
    EXPECT_EQ(senders, QList<QObject *>{nullptr});

    EXPECT_EQ(combo.SelectItem(&stranger), -1); // no entry holds it: none selected
    EXPECT_EQ(combo.GetSelectedItem(), nullptr);
    EXPECT_EQ(senders.size(), 2);

    combo.setCurrentIndex(2); // from code: no notice
    EXPECT_EQ(combo.GetSelectedItem(), nullptr);
    EXPECT_EQ(senders.size(), 2);
}
