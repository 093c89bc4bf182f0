// The invoice options form: every option through the shared settings file
// and back, Cancel after factory settings, the direct-sending check and the
// test mail through the SMTP service.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "documents/DocumentTestSupport.h"

#include "core/Settings.h"
#include "core/NumberPatterns.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "support/DataFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/InputBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <vector>

namespace {

class UstawieniaOpcjiFaktur : public DocumentTest {
protected:
    UstawieniaOpcjiFaktur()
        : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = RegisterDocumentsParts})
    {
    }
    ~UstawieniaOpcjiFaktur() override { ResetShellCommands(); }
    // The form as the shell's command opens it, driven by drive.
    bool Open(std::function<void(TeUstawieniaOpcjiFaktur &)> drive)
    {
        seam.ExpectForm(QStringLiteral("TeUstawieniaOpcjiFaktur"),
                        [drive](TVqxForm &form) { drive(static_cast<TeUstawieniaOpcjiFaktur &>(form)); });
        const bool ok = RunModalForKind(ShellCommands().InvoiceSettings.Required(), 0);
        EXPECT_TRUE(seam.AllAnswered());
        return ok;
    }
    static void SetText(QWidget &form, const char *name, const QString &text)
    {
        FindControl<QLineEdit>(form, QString::fromLatin1(name))->setText(text);
    }
    QString SharedValue(const QString &key)
    {
        return ReadIniString(SharedIniFileName(), QStringLiteral("-Faktury"), key, QStringLiteral("?"));
    }

    TScriptedDialogSeam seam;
};

TEST_F(UstawieniaOpcjiFaktur, OptionsGoThroughTheSettingsFileUnderTheirKeys)
{
    EXPECT_TRUE(Open([](TeUstawieniaOpcjiFaktur &f) {
        // The controls show the options, the preview the next numbers.
        EXPECT_EQ(FindControl<QLineEdit>(f, QStringLiteral("eNumerDDpo"))->text(), QStringLiteral("\"/\"yyyy"));
        EXPECT_EQ(FindControl<QLabel>(f, QStringLiteral("lbNumerFa"))->text(), QStringLiteral("Faktura/0/2007"));
        EXPECT_TRUE(FindControl<QRadioButton>(f, QStringLiteral("rbWariant_classicVQX"))->isChecked());
        EXPECT_TRUE(f.rbEmailSimpleMAPI->isChecked());
        EXPECT_TRUE(f.rbPlatnoscDomyslnieGotowka->isChecked());
        EXPECT_EQ(f.eEmailHaslo->echoMode(), QLineEdit::Password);

        SetText(f, "eNumerDDprzed", QStringLiteral("\"DOW/\""));
        SetText(f, "eNumerDDpo", QStringLiteral("\"-D\""));
        FindControl<TvqxNumberEdit>(f, QStringLiteral("eNumerDD"))->SetInteger(6);
        EXPECT_EQ(FindControl<QLabel>(f, QStringLiteral("lbNumerDD"))->text(), QStringLiteral("DOW/6-D"));
        FindControl<QRadioButton>(f, QStringLiteral("rbWariant_vqxKrotka"))->setChecked(true);
        FindControl<QCheckBox>(f, QStringLiteral("cbDrukujCenyNaPZ"))->setChecked(false);
        FindControl<TvqxNumberEdit>(f, QStringLiteral("ceGornyMarginesFaktury"))->SetInteger(30);
        SetText(f, "eNazwaMagazynu2", QStringLiteral(u"Skład w Nysie"));
        f.mDodatkowyTekst->setPlainText(QStringLiteral(u"Dziękujemy\nza zakupy"));
        f.rbPlatnoscDomyslniePrzelew->setChecked(true);
        EXPECT_EQ(f.ePlatnoscForma->text(), QStringLiteral("przelewem"));
        f.cbPlatnoscJaka->setCurrentIndex(-1);
        f.rbEmailSerwer->setChecked(true);
        SetText(f, "eEmailSerwerSMTP", QStringLiteral("poczta.example.com"));
        SetText(f, "eEmailLogin", QStringLiteral("biuro"));
        SetText(f, "eEmailHaslo", QStringLiteral("tajne-haslo"));
        SetText(f, "eEmailAdresZwrotny", QStringLiteral("biuro@example.com"));
        SetText(f, "eEmailNazwaNadawcy", QStringLiteral("Biuro"));
        PressButton(f, QStringLiteral("bOK"));
    }));

    EXPECT_EQ(SharedValue(QStringLiteral("NumerDDpo")), QStringLiteral("\"-D\""));
    EXPECT_EQ(SharedValue(QStringLiteral("OstatniNumerDD")), QStringLiteral("6"));
    QFile shared(SharedIniFileName());
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    EXPECT_FALSE(shared.readAll().contains("tajne-haslo")) << "the password stays out of the shared file";

    ResetOpcjeToDefaults();
    LoadOptions();
    const TOpcje &o = Opcje();
    EXPECT_EQ(o.NumerDD, (TNumerFaktury{QStringLiteral("\"DOW/\""), QStringLiteral("\"-D\""), 6}));
    EXPECT_TRUE(o.wariant_vqxKrotka);
    EXPECT_FALSE(o.wariant_ClassicVQX);
    EXPECT_FALSE(o.DrukujCenyNaPZ);
    EXPECT_EQ(o.GornyMarginesFaktury, 30);
    EXPECT_EQ(o.NazwaMagazynu2, QStringLiteral(u"Skład w Nysie"));
    EXPECT_EQ(o.TekstNaDole, QStringLiteral("Dziękujemy\r\nza zakupy"));
    EXPECT_TRUE(o.PlatnoscDomyslnie.Przelew);
    EXPECT_FALSE(o.PlatnoscDomyslnie.Gotowka);
    EXPECT_EQ(o.PlatnoscDomyslnie.Forma, QStringLiteral("przelewem"));
    EXPECT_EQ(o.PlatnoscDomyslnie.Rodzaj, 0) << "no kind chosen stores 0";
    EXPECT_FALSE(o.EmailSimpleMAPI);
    EXPECT_EQ(o.EmailSerwer, QStringLiteral("poczta.example.com"));
    EXPECT_EQ(o.EmailHaslo, QStringLiteral("tajne-haslo"));
}

// The next number of a scheme typed beyond what a number of the scheme can
// be (the next document takes the one after it), or as a text the rule
// refuses: OK names the field, the text and the range, and nothing is stored
// (never the number wrapped into another one); the preview shows no number.
TEST_F(UstawieniaOpcjiFaktur, ANextNumberBeyondItsRangeIsRefusedWithTheRange)
{
    Opcje().NumerFa.Numer = 41;
    struct TCase {
        const char16_t *Text;
        QString Message;
    };
    std::vector<TCase> cases;
    for (const char16_t *text : SchemeNumbersBeyondRange())
        cases.push_back({text, SchemeNumberRefusal(text, QStringLiteral("Faktura VAT"))});
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Box);
        if (!n.Value)
            cases.push_back({n.Text, TypedNumberRefusalPart(n, QStringLiteral("Faktura VAT"))});
    }
    for (const TCase &c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(Open([&](TeUstawieniaOpcjiFaktur &f) {
            FindControl<TvqxNumberEdit>(f, QStringLiteral("eNumerFa"))->setText(text);
            EXPECT_EQ(FindControl<QLabel>(f, QStringLiteral("lbNumerFa"))->text(), QString());
            seam.ExpectMessage(true, c.Message);
            PressButton(f, QStringLiteral("bOK"));
            EXPECT_EQ(f.ModalResult(), mrNone);
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(f, QStringLiteral("bAnuluj"));
        }));
        EXPECT_EQ(Opcje().NumerFa.Numer, 41);
        EXPECT_EQ(SharedValue(QStringLiteral("OstatniNumerFa")), QStringLiteral("?")) << "nothing saved";
    }
    EXPECT_TRUE(Open([&](TeUstawieniaOpcjiFaktur &f) {
        FindControl<TvqxNumberEdit>(f, QStringLiteral("eNumerFa"))->setText(QStringLiteral("2147483646"));
        EXPECT_EQ(FindControl<QLabel>(f, QStringLiteral("lbNumerFa"))->text(), QStringLiteral("Faktura/2147483646/2007"));
        PressButton(f, QStringLiteral("bOK"));
    }));
    EXPECT_EQ(Opcje().NumerFa.Numer, 2147483646);
}

TEST_F(UstawieniaOpcjiFaktur, CancelAfterFactorySettingsChangesNothing)
{
    Opcje().NumerFa.Numer = 41;
    Opcje().NumerWZ.Numer = 7;
    Opcje().FakturyMP = true;
    Opcje().TitleFont.Size = 20;
    Opcje().NiePrzetwarzajPrefiksu = true;
    const TOpcje before = Opcje();
    EXPECT_FALSE(Open([this](TeUstawieniaOpcjiFaktur &f) {
        // The preview takes the prefix switch of the form for the moment only.
        SetText(f, "eNumerFaPrzed", QStringLiteral("yyyy/"));
        EXPECT_EQ(FindControl<QLabel>(f, QStringLiteral("lbNumerFa"))->text(), QStringLiteral("yyyy/41/2007"));
        FindControl<QCheckBox>(f, QStringLiteral("cbNiePrzetwarzajPrefiksu"))->setChecked(false);
        EXPECT_EQ(FindControl<QLabel>(f, QStringLiteral("lbNumerFa"))->text(), QStringLiteral("2007/41/2007"));
        EXPECT_TRUE(Opcje().NiePrzetwarzajPrefiksu);
        seam.ExpectMessage(true, QStringLiteral(u"Czy przywrócić ustawienia fabryczne WSZYSTKICH opcji?"));
        PressButton(f, QStringLiteral("bPrzywroc"));
        EXPECT_EQ(FindControl<TvqxNumberEdit>(f, QStringLiteral("eNumerFa"))->CheckedInteger(), 0);
        EXPECT_FALSE(FindControl<QCheckBox>(f, QStringLiteral("cbFakturyMP"))->isChecked());
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(f, QStringLiteral("bAnuluj"));
    }));
#define MORWEK_EXPECT_FIELD(type, name, def) EXPECT_TRUE(Opcje().name == before.name) << #name;
    MORWEK_TOPCJE_FIELDS(MORWEK_EXPECT_FIELD)
#undef MORWEK_EXPECT_FIELD
}

TEST_F(UstawieniaOpcjiFaktur, DirectSendingNeedsTheAccountAndTheTestMailGoesToTheTypedAddress)
{
    struct TSent {
        QString Server, Login, Password, Recipient, RecipientName, Subject, Body;
        QStringList Attachments;
    };
    QList<TSent> sent;
    bool fail = false;
    DocumentsServices().SendMailSmtpDirect.Register(
        [&](const QString &server, const QString &login, const QString &password, const QString &, const QString &,
            const QString &, const QString &recipientName, const QString &recipient, const QString &subject,
            const QString &body, const QStringList &attachments, QString &log) {
            sent << TSent{server, login, password, recipient, recipientName, subject, body, attachments};
            log = QStringLiteral("250 OK");
            return !fail;
        });
    EXPECT_FALSE(Open([&](TeUstawieniaOpcjiFaktur &f) {
        // Through the mail program empty SMTP fields do not matter.
        f.rbEmailSerwer->setChecked(true);
        SetText(f, "eEmailLogin", QStringLiteral("biuro"));
        SetText(f, "eEmailHaslo", QStringLiteral("x"));
        SetText(f, "eEmailAdresZwrotny", QStringLiteral("biuro@example.com"));
        SetText(f, "eEmailNazwaNadawcy", QStringLiteral("Biuro"));
        for (const char *address : {"biuro@example", "biu ro@example.com"}) {
            SetText(f, "eEmailSerwerSMTP", QStringLiteral("smtp.example.com"));
            SetText(f, "eEmailAdresZwrotny", QString::fromLatin1(address));
            seam.ExpectMessage(true, QStringLiteral(u"Aby użyć wysyłania maili bezpośrednio przez internet"));
            PressButton(f, QStringLiteral("bOK"));
        }
        SetText(f, "eEmailAdresZwrotny", QStringLiteral("biuro@example.com"));
        SetText(f, "eEmailSerwerSMTP", QString());
        seam.ExpectMessage(true, QStringLiteral(u"Aby użyć wysyłania maili bezpośrednio przez internet"));
        PressButton(f, QStringLiteral("bOK"));
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_TRUE(Opcje().EmailSimpleMAPI) << "nothing stored";

        SetText(f, "eEmailSerwerSMTP", QStringLiteral("smtp.example.com"));
        seam.ExpectMegaInputBox(
            [](const TMegaInputBoxRequest &, TMegaInputBoxResult &r) { r.Text[2] = QStringLiteral("ktos@example.org"); },
            QStringLiteral("Testuj maila"));
        seam.ExpectMessage(true, QStringLiteral(u"%Mail wysłano pomyślnie.\r\n250 OK"));
        f.bEmailPrzetestujClick();
        fail = true;
        seam.ExpectMegaInputBox([](const TMegaInputBoxRequest &, TMegaInputBoxResult &) {});
        EXPECT_TRUE(ErrorTextOf([&f] { f.bEmailPrzetestujClick(); }).startsWith(QStringLiteral(u"Nie udało się wysłać maila!")));
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(f, QStringLiteral("bAnuluj"));
    }));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].Server, QStringLiteral("smtp.example.com"));
    EXPECT_EQ(sent[0].Password, QStringLiteral("x"));
    EXPECT_EQ(sent[0].Recipient, QStringLiteral("ktos@example.org"));
    EXPECT_EQ(sent[0].RecipientName, QStringLiteral("Odbiorca testowy"));
    EXPECT_EQ(sent[0].Subject, QStringLiteral("Mail testowy"));
    EXPECT_TRUE(sent[0].Body.startsWith(QStringLiteral("Test\r\n\r\n\r\n---\r\n")));
    EXPECT_TRUE(sent[0].Attachments.isEmpty());
    EXPECT_EQ(sent[1].Recipient, QStringLiteral("biuro@example.com")) << "the return address by default";
    // Without the service the test mail says so.
    DocumentsServices().SendMailSmtpDirect.Register(nullptr);
    EXPECT_TRUE(Open([this](TeUstawieniaOpcjiFaktur &f) {
        seam.ExpectMegaInputBox([](const TMegaInputBoxRequest &, TMegaInputBoxResult &) {});
        EXPECT_EQ(ErrorTextOf([&f] { f.bEmailPrzetestujClick(); }),
                  QStringLiteral(u"Ta część programu jest niedostępna: wysyłanie poczty przez serwer SMTP."));
        PressButton(f, QStringLiteral("bOK"));
    }));
}

TEST_F(UstawieniaOpcjiFaktur, TheUsersMailAddressFillsTheAccount)
{
    EXPECT_FALSE(Open([](TeUstawieniaOpcjiFaktur &f) {
        EXPECT_TRUE(f.bEmailWstawDane->isHidden());
        EXPECT_EQ(ErrorTextOf([&f] { f.bEmailWstawDaneClick(); }),
                  QStringLiteral(u"Nie ma danych bieżącego użytkownika"));
        PressButton(f, QStringLiteral("bAnuluj"));
    }));
    auto *user = new tVqxItem;
    user->Dane.Nazwa = QStringLiteral("Biuro Rachunkowe");
    user->Dane.Email = QStringLiteral("jan.nowak@firma.pl");
    UsersList()->Add(user);
    EXPECT_FALSE(Open([this](TeUstawieniaOpcjiFaktur &f) {
        f.eEmailHaslo->setText(QStringLiteral("stare"));
        EXPECT_FALSE(f.bEmailWstawDane->isHidden());
        f.bEmailWstawDaneClick();
        EXPECT_EQ(f.eEmailSerwerSMTP->text(), QStringLiteral("firma.pl"));
        EXPECT_EQ(f.eEmailLogin->text(), QStringLiteral("jan.nowak"));
        EXPECT_TRUE(f.eEmailHaslo->text().isEmpty());
        EXPECT_EQ(f.eEmailAdresZwrotny->text(), QStringLiteral("jan.nowak@firma.pl"));
        EXPECT_EQ(f.eEmailNazwaNadawcy->text(), QStringLiteral("Biuro Rachunkowe"));
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(f, QStringLiteral("bAnuluj"));
    }));
}

} // namespace
