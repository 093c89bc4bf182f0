// The general settings form: opened by the shell's commands and the service,
// shifts in tenths of a millimetre, the logo, the numbering preview, the
// palette and Cancel after factory settings.
#include "support/PrintTestSupport.h"

#include "core/Settings.h"
#include "platform/ProgramFolder.h"
#include "printing/UstawieniaDrukowania.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "support/DataFixture.h"
#include "support/TypedNumbers.h"
#include "ui/CurrencyEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/TabSet.h"
#include "documents/DocumentsParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <iostream>

namespace {

// Runs the real form modally with scripted answers. The base class supplies the temporary folder,
// default options and printers, so a test can change options and settings files freely. On the way
// out the shell commands are reset first, then the members go, and the base class resets printers
// and services last.
class UstawieniaDrukowania : public TPrintTest {
protected:
    ~UstawieniaDrukowania() override { ResetShellCommands(); }
    // The form as the File menu opens it, driven by drive; true for OK.
    bool Open(std::function<void(TeUstawieniaDrukowania &)> drive)
    {
        // The script must be queued before the form opens, because the modal call returns only
        // after the form is closed. For the same reason drive has to end by pressing a button that
        // closes it.
        seam.ExpectForm(QStringLiteral("TeUstawieniaDrukowania"),
                        [drive](TVqxForm &form) { drive(static_cast<TeUstawieniaDrukowania &>(form)); });
        const bool ok = RunModalForKind(ShellCommands().GeneralSettings.Required(), 0);
        // An expectation left over means that a form or message the test counted on never
        // appeared.
        EXPECT_TRUE(seam.AllAnswered());
        return ok;
    }
    static TvqxNumberEdit *Edit(QWidget &form, const char *name)
    {
        return FindControl<TvqxNumberEdit>(form, QString::fromLatin1(name));
    }
    static QByteArray Bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TScriptedDialogSeam seam;
    // Options are not reset here: the base constructor has already set them up with the test
    // fonts, and a second reset would undo that. The folder is a base member, so it exists by the
    // time this is built.
    TDataFixture m_data{tmp, {.ResetOptions = false}};
};

TEST_F(UstawieniaDrukowania, TheShellAndTheServiceOpenTheForm)
{
    // Counts the scripts that really ran. The expectations inside them would otherwise go
    // unnoticed if a form never opened.
    int opened = 0;
    seam.ExpectForm(QStringLiteral("TeUstawieniaDrukowania"), [&](TVqxForm &form) {
        auto &f = static_cast<TeUstawieniaDrukowania &>(form);
        ++opened;
        // The first start shows the last page alone.
        EXPECT_FALSE(f.ts->isVisibleTo(&f));
        EXPECT_FALSE(f.tree->isVisibleTo(&f));
        EXPECT_EQ(f.nb->PageIndex(), f.nb->count() - 1);
        EXPECT_NE(FindControl<QCheckBox>(f, QStringLiteral("cbAktualizujAutomatyczine")), nullptr);
        PressButton(f, QStringLiteral("bAnuluj"));
    });
    ShellCommands().FirstStepSettings();
    seam.ExpectForm(QStringLiteral("TeUstawieniaDrukowania"), [&](TVqxForm &form) {
        auto &f = static_cast<TeUstawieniaDrukowania &>(form);
        ++opened;
        EXPECT_TRUE(f.ts->isVisibleTo(&f));
        EXPECT_EQ(f.nb->PageIndex(), 0);
        PressButton(f, QStringLiteral("bAnuluj"));
    });
    DocumentsServices().ShowPrintSettings();
    EXPECT_FALSE(Open([&](TeUstawieniaDrukowania &f) {
        ++opened;
        PressButton(f, QStringLiteral("bAnuluj"));
    }));
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(UstawieniaDrukowania, ShiftsLogoAndNumberingGoThroughTheSettingsFiles)
{
    Opcje().DrukujLogoFirmy = true;
    Opcje().LogoFirmy = tmp.Root() + QStringLiteral("logo.png");
    // Shifts are kept as whole tenths of a millimetre and edited in millimetres, so -7 and 123
    // appear as -0,7 and 12,3.
    Opcje().PrzesuniecieZUS.P2 = QPoint(-7, 123);
    EXPECT_TRUE(Open([](TeUstawieniaDrukowania &f) {
        EXPECT_EQ(Edit(f, "PrzesuniecieZUS_2_X")->text(), QStringLiteral("-0,7"));
        EXPECT_EQ(Edit(f, "PrzesuniecieZUS_2_Y")->text(), QStringLiteral("12,3"));
        Edit(f, "PrzesuniecieO2_1_X")->setText(QStringLiteral("1,5"));
        // Finer than the stored unit on purpose: -2,25 mm is -22.5 tenths and is kept as -23, the
        // half going away from zero.
        Edit(f, "PrzesuniecieO2_1_Y")->setText(QStringLiteral("-2,25"));
        f.PrzesuniecieStronaAdresowaX->setText(QStringLiteral("1,5"));
        f.PrzesuniecieStronaAdresowaY->setText(QStringLiteral("3"));
        // The sample number follows the prefix as it is typed.
        auto *sample = FindControl<QLabel>(f, QStringLiteral("lbNumerKP"));
        const QString before = sample->text();
        FindControl<QLineEdit>(f, QStringLiteral("eNumerKPPrzed"))->setText(QStringLiteral("KASA/"));
        EXPECT_NE(sample->text(), before);
        EXPECT_TRUE(sample->text().startsWith(QStringLiteral("KASA/"))) << sample->text().toStdString();
        Edit(f, "eNumerKP")->SetInteger(12);
        // Switching the logo off also empties its path at the OK, though the path was set before
        // the form opened.
        FindControl<QCheckBox>(f, QStringLiteral("cbDrukujLogoFirmy"))->setChecked(false);
        FindControl<QCheckBox>(f, QStringLiteral("cbDziennikZapisujEdycje"))->setChecked(true);
        Edit(f, "ceInneGornyMargines")->SetInteger(31);
        PressButton(f, QStringLiteral("bOK"));
    }));
    // A reference to the live options, not a copy, so the checks after the reload see what came
    // from the files.
    const TOpcje &o = Opcje();
    EXPECT_EQ(o.PrzesuniecieO2.P1, QPoint(15, -23)) << "RoundHalfUp of -22.5";
    EXPECT_EQ(o.PrzesuniecieStronaAdresowa, QPoint(15, 30));
    EXPECT_FALSE(o.DrukujLogoFirmy);
    EXPECT_TRUE(o.LogoFirmy.isEmpty());
    EXPECT_TRUE(OpcjeProgramu().DziennikZapisujEdycje);

    // From the files again, and shown as typed.
    ResetOpcjeToDefaults();
    // The options were put back to their defaults just before, so a match below has to come from
    // the files and not from memory.
    LoadOptions();
    LoadExeOptions();
    EXPECT_EQ(o.PrzesuniecieO2.P1, QPoint(15, -23));
    EXPECT_EQ(o.PrzesuniecieZUS.P2, QPoint(-7, 123));
    EXPECT_EQ(o.PrzesuniecieStronaAdresowa, QPoint(15, 30));
    EXPECT_EQ(o.NumerKP.Przed, QStringLiteral("KASA/"));
    EXPECT_EQ(o.NumerKP.Numer, 12);
    EXPECT_EQ(o.GornyMargines, 31);
    EXPECT_TRUE(o.LogoFirmy.isEmpty());
    EXPECT_TRUE(OpcjeProgramu().DziennikZapisujEdycje);
    EXPECT_FALSE(Open([](TeUstawieniaDrukowania &f) {
        EXPECT_EQ(Edit(f, "PrzesuniecieO2_1_X")->text(), QStringLiteral("1,5"));
        EXPECT_EQ(f.PrzesuniecieStronaAdresowaX->text(), QStringLiteral("1,5"));
        // Typed as 3, stored as 30 tenths and shown again with its one decimal.
        EXPECT_EQ(f.PrzesuniecieStronaAdresowaY->text(), QStringLiteral("3,0"));
        EXPECT_EQ(FindControl<QLineEdit>(f, QStringLiteral("eLogo"))->text(), QString());
        PressButton(f, QStringLiteral("bAnuluj"));
    }));
}

// The options keep the interest rate in hundredths of a per cent: the box
// shows those two decimals, a rate it shows is kept so (from the files too),
// and one finer than that or beyond the field is refused by name at the OK,
// the rate before it staying.
TEST_F(UstawieniaDrukowania, TheInterestRateIsKeptAsTheBoxShowsItOrRefusedByName)
{
    int tried = 0, told = 0, falseKept = 0;
    for (const TKeptRateText &row : KeptRateTexts()) {
        const QString text = QString::fromUtf16(row.Text);
        SCOPED_TRACE(text.toStdString());
        // Money counts ten-thousandths here, so 123400 units are 12,34. The value is saved as
        // well, to give a refused rate something to fall back on when the options are reloaded.
        Opcje().StawkaOdsetek = Money::FromUnits(123400); // 12,34
        SaveOptions();
        ++tried;
        const bool ok = Open([&](TeUstawieniaDrukowania &f) {
            TvqxNumberEdit *box = Edit(f, "ceStawkaOdsetek");
            EXPECT_EQ(box->text(), QStringLiteral("12,34"));
            box->setText(text);
            // A row without a Kept value is one the form must refuse. The OK then shows the
            // message and leaves the form open, so the script has to leave through Cancel and
            // agree to drop the changes.
            if (!row.Kept) {
                const qsizetype shown = seam.Messages().size();
                seam.ExpectMessage(true, KeptRateRefusalText(row, QStringLiteral(u"Odsetki ustawowe (% rocznie)")));
                PressButton(f, QStringLiteral("bOK"));
                // The message is answered while the button press is still running, so the
                // difference in count is already final here.
                told += int(seam.Messages().size() - shown);
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                PressButton(f, QStringLiteral("bAnuluj"));
                return;
            }
            PressButton(f, QStringLiteral("bOK"));
        });
        EXPECT_EQ(ok, row.Kept != nullptr);
        ResetOpcjeToDefaults();
        LoadOptions();
        // An accepted rate must be reloaded as the row states it, a refused one as the 12,34 saved
        // at the start of the round.
        const Money expected = row.Kept ? StrToMoney(QString::fromLatin1(row.Kept)) : Money::FromUnits(123400);
        EXPECT_EQ(Opcje().StawkaOdsetek, expected);
        falseKept += Opcje().StawkaOdsetek != expected ? 1 : 0;
    }
    std::cout << "Odsetki ustawowe: tried " << tried << ", told " << told << ", false " << falseKept << std::endl;
    EXPECT_EQ(falseKept, 0);
}

TEST_F(UstawieniaDrukowania, FactoryResetThenCancelLeavesEverythingAsItWas)
{
    // Values other than the defaults, so that the factory settings would visibly change them if
    // Cancel let anything through.
    Opcje().NumerKP.Numer = 41;
    Opcje().NumerFa.Numer = 7;
    Opcje().UkryjToolbar = true;
    Opcje().PrzesuniecieO4.P1 = QPoint(3, 4);
    OpcjeProgramu().KopiaZapasowaCoIle = 3;
    Paleta() = PaletteChoices().at(1);
    Opcje().PaletaStandardowa = false;
    SaveOptions();
    // Copies taken after the save, since the form works with the live objects these are compared
    // to later.
    const TOpcje options = Opcje();
    const TOpcjeProgramu program = OpcjeProgramu();
    const TPaleta palette = Paleta();
    const QByteArray shared = Bytes(SharedIniFileName());
    const QByteArray exe = Bytes(ExeSettingsFileName());
    // Bytes returns an empty array for a file it cannot open, so without this the later comparison
    // could match nothing with nothing.
    ASSERT_FALSE(shared.isEmpty());

    EXPECT_FALSE(Open([this](TeUstawieniaDrukowania &f) {
        EXPECT_TRUE(FindControl<QRadioButton>(f, QStringLiteral("rbPaletaCzerwona"))->isChecked());
        seam.ExpectMessage(true, QStringLiteral(u"Czy przywrócić ustawienia fabryczne WSZYSTKICH opcji?"));
        PressButton(f, QStringLiteral("bPrzywroc"));
        // The form already shows factory values at this point. A further palette is picked as
        // well, so Cancel has both the reset and a fresh choice to undo.
        EXPECT_EQ(Edit(f, "eNumerKP")->CheckedInteger(), 0);
        EXPECT_FALSE(FindControl<QCheckBox>(f, QStringLiteral("cbUkryjToolbar"))->isChecked());
        FindControl<QRadioButton>(f, QStringLiteral("rbPaletaSzara"))->setChecked(true);
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(f, QStringLiteral("bAnuluj"));
    }));
// Expands to one check per field in the list, with the field's name in the failure message, so a
// field added to the list is compared without touching this test.
#define MORWEK_EXPECT_FIELD(type, name, def) EXPECT_TRUE(Opcje().name == options.name) << #name;
    MORWEK_TOPCJE_FIELDS(MORWEK_EXPECT_FIELD)
#undef MORWEK_EXPECT_FIELD
#define MORWEK_EXPECT_FIELD(type, name, def) EXPECT_TRUE(OpcjeProgramu().name == program.name) << #name;
    MORWEK_TOPCJEPROGRAMU_FIELDS(MORWEK_EXPECT_FIELD)
#undef MORWEK_EXPECT_FIELD
    EXPECT_EQ(Paleta(), palette);
    EXPECT_EQ(Bytes(SharedIniFileName()), shared);
    EXPECT_EQ(Bytes(ExeSettingsFileName()), exe);
}

TEST_F(UstawieniaDrukowania, PalettesAreBlueGreenRedValues)
{
    // "9C865C": red 5C, green 86, blue 9C.
    EXPECT_EQ(BuiltInPalette().Toolbar, ColorRGB(0x5C, 0x86, 0x9C));
    EXPECT_TRUE(Open([](TeUstawieniaDrukowania &f) {
        EXPECT_TRUE(FindControl<QRadioButton>(f, QStringLiteral("rbPaletaStandardowa"))->isChecked());
        FindControl<QRadioButton>(f, QStringLiteral("rbPaletaPomaranczowa"))->setChecked(true);
        // The preview follows the radio button before OK is pressed. The lowest byte is red:
        // 0x2828C1 is red C1, green 28, blue 28.
        EXPECT_EQ(f.shapeToolbar->property("WinColor").toInt(), 0x2828C1);
        EXPECT_EQ(f.shapeDolnyPanel->property("WinColor").toInt(), 0x3DD9FF);
        PressButton(f, QStringLiteral("bOK"));
    }));
    // After the OK the chosen palette is in force, and the options no longer mark it as the
    // standard one.
    EXPECT_EQ(Paleta().Toolbar, 0x2828C1);
    EXPECT_EQ(Paleta().TabSet, 0x2F82FF);
    EXPECT_EQ(Paleta().Lewy, 0xC2F0FF);
    EXPECT_FALSE(Opcje().PaletaStandardowa);
}

} // namespace
