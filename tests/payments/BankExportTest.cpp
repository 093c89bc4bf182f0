// Bank export files: the Elixir-O record, the Videotel lines of every kind,
// the single exports and the Videotel file of one kind, byte for byte.
#include "PrzelewyTestSupport.h"

#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "core/Dates.h"
#include "core/TextCase.h"
#include "payments/BankExport.h"

#include <functional>

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Golden(const char *name) { return ReadBytes(QStringLiteral(MORWEK_TESTS_DIR "/payments/data" "/") + QLatin1String(name)); }

class BankExportTest : public PrzelewyTest {
protected:
    static TDane Payer()
    {
        TDane d = Company(u"Alfa Handel Sp. z o.o.", u"ul. Łąkowa 3", "90-001", u"Łódź",
                          "61 1090 1014 0000 0712 1981 2874");
        d.NIP = QStringLiteral("123-456-78-90");
        return d;
    }
    static TDane Recipient() { return Testowo(); }
    static QString Elixir(const TDane &payer, const TDane &recipient, const QString &title, Money amount)
    {
        QString line;
        ElixirLine(payer, recipient, title, line, amount, EncodeDate(2007, 6, 14));
        return line;
    }
    static void FillBranches()
    {
        for (const auto &[numer, nazwa] : {std::pair{"10901014", u"Bank Alfa O. 1 w Łodzi"},
                                           std::pair{"12401053", u"Bank Beta O. w Opolu"}}) {
            auto *b = new TMalyBAnk;
            b->Numer = QLatin1String(numer);
            b->Nazwa = QString::fromUtf16(nazwa);
            BankBranchList()->Add(b);
        }
    }
    // One transfer of each kind, from the same fixture.
    TCustomPrzelew *Make(TVideotelKind kind)
    {
        const TDateTime date = EncodeDate(2007, 6, 14);
        switch (kind) {
        case TVideotelKind::Ordinary:
            return NewPrzelew(0, Payer(), Recipient(), QStringLiteral("Faktura 1/2007"), date, Zl("123,45"), false,
                              true, true, false);
        case TVideotelKind::Tenant: {
            auto *p = new TPrzelewLokator;
            p->Zleceniodawca = Payer();
            p->Odbiorca = Recipient();
            p->SetTitle(QStringLiteral("LOKAL: 12, OKRES: 2007/6"));
            p->SetDocDate(date);
            p->SetAmount(Zl("450"));
            PrzelewyList()->Add(p);
            return p;
        }
        case TVideotelKind::Tax: {
            TDane office = Recipient();
            office.Nazwa = office.Firma = QStringLiteral("Urząd Skarbowy Opole");
            return NewPrzelewPodatki(0, Payer(), office, QStringLiteral("N"), QStringLiteral("1234567890"),
                                     QStringLiteral("VAT7"), QString(), QStringLiteral("07M03"), date, Zl("1000"),
                                     false, true, true, false);
        }
        case TVideotelKind::Zus:
            return NewPrzelewZUS(0, Payer(), date, QStringLiteral("R"), QStringLiteral("123456785"),
                                 QStringLiteral("S"), QStringLiteral("01"), QStringLiteral("052007"), QString(),
                                 Zl("300"), Money(), Zl("20"), false, true, true, false);
        }
        return nullptr;
    }
};

TEST_F(BankExportTest, ElixirRecordOfTheGoldenTransferIsWrittenByteForByteWithCrLf)
{
    TPrzelew *p = NewPrzelew(0, Payer(), Recipient(), QStringLiteral("Faktura 12/2007"), EncodeDate(2007, 6, 14),
                             Money::FromUnits(1234567), false, true, true, false);
    const QString file = m_home.Program() + QStringLiteral("morwek.xir");
    TScriptedDialogSeam seam;
    seam.ExpectSaveFile(file, QStringLiteral("Plik Elixir-O"));
    EXPECT_TRUE(ExportPrzelewElixir(p));
    EXPECT_EQ(ReadBytes(file), Golden("elixir_golden.xir"));
    // A second export appends.
    seam.ExpectSaveFile(file, QStringLiteral("Plik Elixir-O"));
    ExportPrzelewElixir(p);
    EXPECT_EQ(ReadBytes(file), Golden("elixir_golden.xir").repeated(2));
}

TEST_F(BankExportTest, ElixirAmountsAreCutTowardZero)
{
    const struct {
        qint64 units;
        const char *field;
    } cases[] = {{1234567, ",12345,"}, {100, ",1,"}, {1000000, ",10000,"}};
    for (const auto &c : cases)
        EXPECT_EQ(Elixir(Payer(), Recipient(), QStringLiteral("t"), Money::FromUnits(c.units)).section(u',', 2, 2),
                  QString::fromLatin1(c.field).mid(1).chopped(1))
            << c.units;
}

TEST_F(BankExportTest, ElixirTextsFromDataCannotBreakTheRecord)
{
    const QString title150 = QString(QStringLiteral("0123456789")).repeated(15);
    const QString title = Elixir(Payer(), Recipient(), title150, Zl("1")).section(u',', 11, 11);
    EXPECT_EQ(title, u'"' + title150.mid(0, 35) + u'|' + title150.mid(35, 35) + u'|' + title150.mid(70, 35) + u'|' +
                         title150.mid(105, 35) + u'"');
    EXPECT_EQ(Elixir(Payer(), Recipient(), QStringLiteral("Krótki tytuł 20 znak"), Zl("1")).section(u',', 11, 11),
              QStringLiteral("\"Krotki_tytul_20_znak|||\""));

    TDane payer = Payer();
    payer.Nazwa = QStringLiteral("Firma \"ABC\"");
    payer.Adres = QStringLiteral("ul. A|B 1\tlok. 2");
    const QString line = Elixir(payer, Recipient(), QStringLiteral("Faktura 1\r\nFaktura 2\rx\ny"), Zl("1"));
    EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n'));
    EXPECT_EQ(line.count(u'"'), 2 * 8); // eight quoted fields
    EXPECT_TRUE(line.contains(QStringLiteral("\"Firma_'ABC'||ul._A/B_1_lok._2|90-001_Lodz\""))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("\"Faktura_1_Faktura_2_x_y|||\""))) << line.toStdString();

    // A person recipient: first name and surname before the name.
    TDane person = Recipient();
    person.Imie = QStringLiteral("Jan");
    person.Nazwisko = QStringLiteral("Kowalski");
    EXPECT_TRUE(Elixir(Payer(), person, QStringLiteral("t"), Zl("1")).contains(QStringLiteral("\"Jan_Kowalski|Testowo")));
    // A foreign-prefixed account keeps its 26 digits.
    TDane pl = Recipient();
    pl.Konto = QStringLiteral("PL34124010530000123456789012");
    EXPECT_TRUE(Elixir(Payer(), pl, QStringLiteral("t"), Zl("1")).contains(QStringLiteral(",\"34124010530000123456789012\",")));
}

TEST_F(BankExportTest, ElixirRefusalsWriteNothing)
{
    TScriptedDialogSeam seam;
    // An account without digits is refused naming the transfer.
    const struct {
        const char *name;
        bool payer;
        const char *account;
        const char16_t *error;
    } accounts[] = {
        {"payer's account of letters", true, "brak",
         u"Przelewu z dnia 2007-06-14 na kwotę 1,00 zł dla „Testowo Sp. z o.o.” nie można zapisać w formacie "
         u"Elixir-O: Brak numeru rachunku zleceniodawcy!"},
        {"recipient's account empty", false, "",
         u"Przelewu z dnia 2007-06-14 na kwotę 1,00 zł dla „Testowo Sp. z o.o.” nie można zapisać w formacie "
         u"Elixir-O: Brak numeru rachunku odbiorcy!"},
    };
    for (const auto &c : accounts) {
        TDane payer = Payer(), recipient = Recipient();
        (c.payer ? payer : recipient).Konto = QLatin1String(c.account);
        TPrzelew *p = NewPrzelew(0, payer, recipient, QStringLiteral("t"), EncodeDate(2007, 6, 14), Zl("1"), false,
                                 true, true, false);
        EXPECT_EQ(ErrorTextOf([p] { ExportPrzelewElixir(p); }), QString::fromUtf16(c.error)) << c.name;
    }
    for (TCustomPrzelew *other : {static_cast<TCustomPrzelew *>(Make(TVideotelKind::Zus)),
                                  static_cast<TCustomPrzelew *>(NewPrzekazPocztowy(Payer(), Recipient(),
                                                                                   QStringLiteral("t"), 0, Zl("1")))}) {
        EXPECT_EQ(ErrorTextOf([other] { ExportPrzelewElixir(other); }),
                  QStringLiteral(u"Do formatu Elixir-O można wyeksportować tylko zwykłe przelewy!"));
    }
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(seam.Shown().isEmpty());
}

// Each input that once passed into the record (or became '?' in it), or that
// a bank rejects, is refused before the file dialog, naming the transfer and
// the field.
TEST_F(BankExportTest, ElixirRefusesWhatTheRecordCannotCarryNamingTransferAndField)
{
    static constexpr const char16_t *kBadRecipient =
        u"numer rachunku odbiorcy nie jest poprawnym numerem NRB (26 cyfr z cyframi kontrolnymi, z „PL” lub bez).";
    const QString transfer = QStringLiteral(u"Przelewu z dnia 2007-06-14 na kwotę ");
    const struct {
        const char *name;
        std::function<void(TDane &, TDane &, QString &, Money &)> spoil;
        const char16_t *reason;
    } cases[] = {
        {"VT in the title", [](TDane &, TDane &, QString &t, Money &) { t = QStringLiteral("Faktura\v1"); },
         u"pole „tytuł przelewu” zawiera znak sterujący (kod 11)."},
        {"FF in the payer's name", [](TDane &p, TDane &, QString &, Money &) { p.Nazwa += QChar(0x0C); },
         u"pole „nazwa zleceniodawcy” zawiera znak sterujący (kod 12)."},
        {"NUL in the recipient's address",
         [](TDane &, TDane &r, QString &, Money &) { r.Adres = QString(QChar(0)) + QStringLiteral("ul. X"); },
         u"pole „adres odbiorcy” zawiera znak sterujący (kod 0)."},
        {"C1 control in the town", [](TDane &, TDane &r, QString &, Money &) { r.Miasto += QChar(0x81); },
         u"pole „miejscowość odbiorcy” zawiera znak sterujący (kod 129)."},
        {"Cyrillic in the recipient's name",
         [](TDane &, TDane &r, QString &, Money &) { r.Nazwa = QStringLiteral(u"Жук"); },
         u"pole „nazwa odbiorcy” zawiera znak spoza strony kodowej Windows-1250 (U+0416)."},
        {"emoji in the title", [](TDane &, TDane &, QString &t, Money &) { t = QStringLiteral(u"Za 🍕"); },
         u"pole „tytuł przelewu” zawiera znak spoza strony kodowej Windows-1250 (U+1F355)."},
        {"line separator in the surname",
         [](TDane &, TDane &r, QString &, Money &) { r.Nazwisko = QStringLiteral(u"Nowak\u2028Kowal"); },
         u"pole „nazwisko odbiorcy” zawiera znak spoza strony kodowej Windows-1250 (U+2028)."},
        {"account 1", [](TDane &, TDane &r, QString &, Money &) { r.Konto = QStringLiteral("1"); }, kBadRecipient},
        {"account of 8 digits", [](TDane &, TDane &r, QString &, Money &) { r.Konto = QStringLiteral("12401053"); },
         kBadRecipient},
        {"account of 32 digits",
         [](TDane &, TDane &r, QString &, Money &) { r.Konto = QStringLiteral("34124010530000123456789012345678"); },
         kBadRecipient},
        {"wrong check digit",
         [](TDane &, TDane &r, QString &, Money &) { r.Konto = QStringLiteral("34 1240 1053 0000 1234 5678 9013"); },
         kBadRecipient},
        {"wrong check digit after PL",
         [](TDane &, TDane &r, QString &, Money &) { r.Konto = QStringLiteral("PL34124010530000123456789013"); },
         kBadRecipient},
        {"another country's IBAN",
         [](TDane &, TDane &r, QString &, Money &) { r.Konto = QStringLiteral("DE89370400440532013000"); },
         kBadRecipient},
        {"old sort code-account form",
         [](TDane &, TDane &r, QString &, Money &) { r.Konto = QStringLiteral("12401053-123456"); }, kBadRecipient},
        {"payer's account 12-34", [](TDane &p, TDane &, QString &, Money &) { p.Konto = QStringLiteral("12-34"); },
         u"numer rachunku zleceniodawcy nie jest poprawnym numerem NRB (26 cyfr z cyframi kontrolnymi, z „PL” lub "
         u"bez)."},
        {"negative amount", [](TDane &, TDane &, QString &, Money &m) { m = Money::FromUnits(-1234567); },
         u"kwota jest ujemna."},
        {"16-digit negative amount",
         [](TDane &, TDane &, QString &, Money &m) { m = Money::FromUnits(-1234567890123456LL * 100); },
         u"kwota jest ujemna."},
        {"zero amount", [](TDane &, TDane &, QString &, Money &m) { m = Money(); }, u"kwota jest zerowa."},
        {"less than a grosz", [](TDane &, TDane &, QString &, Money &m) { m = Money::FromUnits(99); },
         u"kwota jest mniejsza niż 1 grosz (format Elixir-O zapisuje pełne grosze)."},
        {"less than a grosz below zero", [](TDane &, TDane &, QString &, Money &m) { m = Money::FromUnits(-99); },
         u"kwota jest ujemna."},
        {"17-digit amount",
         [](TDane &, TDane &, QString &, Money &m) { m = Money::FromUnits(12345678901234567LL * 100); },
         u"kwota jest za duża (najwyżej 15 cyfr w groszach)."},
    };
    for (const auto &c : cases) {
        TDane payer = Payer(), recipient = Recipient();
        QString title = QStringLiteral("Faktura 1/2007");
        Money amount = Zl("123,45");
        c.spoil(payer, recipient, title, amount);
        TPrzelew *p = NewPrzelew(0, payer, recipient, title, EncodeDate(2007, 6, 14), amount, false, true, true, false);
        TScriptedDialogSeam seam; // no file is asked for
        const QString error = ErrorTextOf([p] { ExportPrzelewElixir(p); });
        EXPECT_TRUE(error.startsWith(transfer)) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.endsWith(QString::fromUtf16(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(seam.Shown().isEmpty()) << c.name;
    }
    // The message shows the amount as it is, a fraction of a grosz included.
    for (const auto &[units, shown] : {std::pair{qint64(99), u"0,0099 zł"}, std::pair{qint64(-99), u"-0,0099 zł"},
                                       std::pair{qint64(0), u"0,00 zł"}}) {
        TPrzelew *p = NewPrzelew(0, Payer(), Recipient(), QStringLiteral("t"), EncodeDate(2007, 6, 14),
                                 Money::FromUnits(units), false, true, true, false);
        EXPECT_TRUE(ErrorTextOf([p] { ExportPrzelewElixir(p); })
                        .startsWith(transfer + QString::fromUtf16(shown) + QStringLiteral(u" dla „")))
            << units;
    }
    // A transfer without a date is refused before anything else, and says so.
    {
        TPrzelew *p = NewPrzelew(0, Payer(), Recipient(), QStringLiteral("t"), 0, Zl("1"), false, true, true, false);
        TScriptedDialogSeam seam;
        EXPECT_EQ(ErrorTextOf([p] { ExportPrzelewElixir(p); }),
                  QStringLiteral(u"Przelewu bez daty na kwotę 1,00 zł dla „Testowo Sp. z o.o.” nie można zapisać w "
                                 u"formacie Elixir-O: przelew nie ma daty."));
        EXPECT_TRUE(seam.Shown().isEmpty());
    }
    // Limits that still pass: 15 digits of grosze, one grosz, an NRB with
    // "PL" in front in either case and with dashes, and Polish letters and
    // other Latin letters made plain.
    TDane recipient = Recipient();
    recipient.Konto = QStringLiteral("pl34-1240-1053-0000-1234-5678-9012");
    recipient.Miasto = QStringLiteral(u"Łódź");
    const QString largest = Elixir(Payer(), recipient, QStringLiteral("t"), Money::FromUnits(999999999999999LL * 100));
    EXPECT_TRUE(largest.contains(QStringLiteral(",999999999999999,10901014,"))) << largest.toStdString();
    EXPECT_TRUE(largest.contains(QStringLiteral(",0,12401053,"))) << largest.toStdString();
    EXPECT_TRUE(Elixir(Payer(), recipient, QStringLiteral(u"Zażółć"), Money::FromUnits(100)).contains(QStringLiteral("Lodz")));
    EXPECT_TRUE(Elixir(Payer(), recipient, QStringLiteral(u"Señor Ålborg"), Money::FromUnits(100))
                    .contains(QStringLiteral("\"Senor_Alborg|||\"")));
}

// A text longer than its field is cut to it and the layout stays; before the
// file is written the user is asked once, with each shortened field named,
// and "Nie" writes nothing.
TEST_F(BankExportTest, ElixirAsksBeforeWritingShortenedTexts)
{
    const QString longName =
        QStringLiteral(u"Zakład Ślusarski, Spawalnictwo i Usługi Ogólnobudowlane Łączyński i Wspólnicy Sp.j.");
    const struct {
        const char *name;
        std::function<void(TDane &, TDane &, QString &)> lengthen;
        QStringList fields; // as the question names them
    } cases[] = {
        {"recipient's name of 83", [&](TDane &, TDane &r, QString &) { r.Nazwa = longName; },
         {QStringLiteral(u"nazwa odbiorcy: zapisane 35 z 83 znaków, „Zakład Ślusarski, Spawalnictwo i Us”")}},
        {"payer's name of 83", [&](TDane &p, TDane &, QString &) { p.Nazwa = longName; },
         {QStringLiteral(u"nazwa zleceniodawcy: zapisane 70 z 83 znaków, „") + longName.left(70) + u'”'}},
        {"surname of 25 and first name of 11",
         [](TDane &, TDane &r, QString &) {
             r.Imie = QStringLiteral("Maximiliana");
             r.Nazwisko = QStringLiteral("Brzęczyszczykiewicz-Nowak");
         },
         {QStringLiteral(u"imię odbiorcy: zapisane 10 z 11 znaków, „Maximilian”"),
          QStringLiteral(u"nazwisko odbiorcy: zapisane 24 z 25 znaków, „Brzęczyszczykiewicz-Nowa”")}},
        {"streets of 37 and a town of 43",
         [](TDane &p, TDane &r, QString &) {
             p.Adres = r.Adres = QStringLiteral("ul. Generała Władysława Sikorskiego 1");
             r.Miasto = QStringLiteral("Konstancin-Jeziorna Skolimów Oborska");
         },
         {QStringLiteral(u"adres zleceniodawcy: zapisane 35 z 37 znaków, „ul. Generała Władysława Sikorskiego”"),
          QStringLiteral(u"adres odbiorcy: zapisane 35 z 37 znaków, „ul. Generała Władysława Sikorskiego”"),
          QStringLiteral(u"kod pocztowy i miejscowość odbiorcy: zapisane 35 z 43 znaków, „12-345 Konstancin-Jeziorna Skolimów”")}},
        {"title of 141", [](TDane &, TDane &, QString &t) { t = QString(141, u'x'); },
         {QStringLiteral(u"tytuł przelewu: zapisane 140 z 141 znaków, „") + QString(140, u'x') + u'”'}},
    };
    for (const auto &c : cases) {
        TDane payer = Payer(), recipient = Recipient();
        recipient.Kod = QStringLiteral("12-345");
        QString title = QStringLiteral("Faktura 1/2007");
        c.lengthen(payer, recipient, title);
        TPrzelew *p = NewPrzelew(0, payer, recipient, title, EncodeDate(2007, 6, 14), Zl("12,34"), false, true,
                                 true, false);
        const QString file = m_home.Root() + QStringLiteral("skrocone.xir");
        QFile::remove(file);
        const QString question = QStringLiteral(u"Teksty przelewu z dnia 2007-06-14 na kwotę 12,34 zł dla „") +
                                 recipient.Nazwa.left(40) +
                                 QStringLiteral(u"” są dłuższe niż ich pola w formacie Elixir-O. Zapisać przelew ze "
                                                u"skróconymi tekstami?\r\n") +
                                 c.fields.join(QStringLiteral("\r\n"));
        // "Nie": no file asked for, nothing written.
        {
            TScriptedDialogSeam seam;
            seam.ExpectMessage(false, question);
            EXPECT_FALSE(ExportPrzelewElixir(p)) << c.name;
            EXPECT_TRUE(seam.AllAnswered()) << c.name;
            EXPECT_EQ(seam.Shown().size(), 1) << c.name;
            EXPECT_FALSE(QFile::exists(file)) << c.name;
        }
        // "Tak": the record as ElixirLine makes it, its 15 fields in place.
        TScriptedDialogSeam seam;
        seam.ExpectMessage(true, question).ExpectSaveFile(file, QStringLiteral("Plik Elixir-O"));
        EXPECT_TRUE(ExportPrzelewElixir(p)) << c.name;
        EXPECT_TRUE(seam.AllAnswered()) << c.name;
        const QString line = Elixir(payer, recipient, title, Zl("12,34"));
        EXPECT_EQ(ReadBytes(file), line.toLatin1() + "\r\n") << c.name;
        EXPECT_EQ(line.count(u'"'), 2 * 8) << c.name;
        EXPECT_EQ(line.count(u'|'), 3 + 3 + 3) << c.name;
    }
    // Texts that fit ask nothing.
    TPrzelew *p = NewPrzelew(0, Payer(), Recipient(), QString(140, u'x'), EncodeDate(2007, 6, 14), Zl("1"), false,
                             true, true, false);
    TScriptedDialogSeam seam;
    seam.ExpectSaveFile(m_home.Root() + QStringLiteral("pasuje.xir"), QStringLiteral("Plik Elixir-O"));
    EXPECT_TRUE(ExportPrzelewElixir(p));
    EXPECT_EQ(seam.Shown().size(), 1);
}

TEST_F(BankExportTest, ElixirFailedAppendNamesTheFile)
{
    TPrzelew *p = NewPrzelew(0, Payer(), Recipient(), QStringLiteral("t"), EncodeDate(2007, 6, 14), Zl("1"), false,
                             true, true, false);
    const QString file = m_home.Root() + QStringLiteral("brak/folderu/x.xir");
    TScriptedDialogSeam seam;
    seam.ExpectSaveFile(file);
    EXPECT_EQ(ErrorTextOf([p] { ExportPrzelewElixir(p); }),
              QStringLiteral(u"Nie udało się dopisać przelewu do pliku ") + file);
}

TEST_F(BankExportTest, VideotelFieldMakersReduceTextsAsTheBankProgramReadsThem)
{
    TDane payer = Payer();
    payer.NIP = QStringLiteral("123-456-78-90");
    TPrzelew *p = NewPrzelew(0, payer, Recipient(), QStringLiteral("Faktura 1/2007"), EncodeDate(2007, 6, 14),
                             Zl("1234,56"), false, true, true, false);
    const QString line = p->VideoTelString();
    EXPECT_TRUE(line.contains(QStringLiteral("NIP 123-456-78-90"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("FAKTURA 1-2007"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" 75 \"1234.56\" "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" \"N\" \"\" \"N\""))) << line.toStdString();

    // W: a long title at most 102 characters, ending at a blank within the
    // last three, in pieces of 34.
    const QString words = QString(QStringLiteral("abcdefghi ")).repeated(12);
    p->SetTitle(words);
    const QString wrapped = p->VideoTelString().section(QStringLiteral("\"PLN\""), 0, 0);
    const QString expected = UpperText(words.left(100));
    EXPECT_TRUE(wrapped.contains(expected.left(34) + QStringLiteral("???") + expected.mid(34, 34) +
                                 QStringLiteral("???") + expected.mid(68)))
        << wrapped.toStdString();

    TPrzelewPodatki *tax = dynamic_cast<TPrzelewPodatki *>(Make(TVideotelKind::Tax));
    EXPECT_EQ(tax->VideoTelString().split(u' ').filter(QStringLiteral("???")).constLast(),
              QStringLiteral("\"1234567890???N???07M03???VAT7???\""));

    TPrzekazPocztowy *order = NewPrzekazPocztowy(Payer(), Recipient(), QStringLiteral("t"), 0, Zl("1"));
    EXPECT_EQ(ErrorTextOf([order] { order->VideoTelString(); }),
              QStringLiteral(u"Przekazu pocztowego nie można wyeksportować do pliku Videotel!"));
    // The single export writes nothing and asks for no file.
    TScriptedDialogSeam seam;
    EXPECT_FALSE(ErrorTextOf([order] { ExportPrzelewVideotel(order); }).isEmpty());
    EXPECT_TRUE(seam.Shown().isEmpty());
}

// The recipient's block is broken into its lines of 34 between words where
// what follows still fits the field; a word longer than a line, and a block
// that fills the whole field, are cut at 34 as before. Whether the rest fits
// counts the blank a later break drops: after a first line of 31 a rest of
// 68 or 69 (34 + blank + 34, the comma after the street counted) fits, one
// of 70 does not.
TEST_F(BankExportTest, VideotelBreaksTheRecipientsBlockBetweenWords)
{
    const struct {
        const char16_t *name, *street;
        QStringList lines;
    } cases[] = {
        {u"Spółdzielnia Mieszkaniowa Zgoda", u"ul. Krakowska 12",
         {QStringLiteral(u"SPÓŁDZIELNIA MIESZKANIOWA ZGODA"), QStringLiteral("UL. KRAKOWSKA 12 45-001 OPOLE")}},
        {u"Biuro Rachunkowe Bilans", u"ul. Polna 1",
         {QStringLiteral("BIURO RACHUNKOWE BILANS UL. POLNA"), QStringLiteral("1 45-001 OPOLE")}},
        {u"Przedsiębiorstwowielobranżowekonsorcjum", u"ul. Polna 1",
         {QStringLiteral(u"PRZEDSIĘBIORSTWOWIELOBRANŻOWEKONSO"), QStringLiteral("RCJUM UL. POLNA 1 45-001 OPOLE")}},
        {u"Zakład Produkcji Opakowań Tekturowych i Foliowych Sp. z o.o.", u"ul. Kard. Stefana Wyszyńskiego 124",
         {QStringLiteral(u"ZAKŁAD PRODUKCJI OPAKOWAŃ TEKTUROW"), QStringLiteral("YCH I FOLIOWYCH SP. Z O.O. UL. KAR"),
          QStringLiteral(u"D. STEFANA WYSZYŃSKIEGO 124 45-00")}},
        {u"Zakład Stolarski Jerzy Kowalski PHU Dąb", u"ul. Władysława Andersa 121 lok. 4 wejście z ty",
         {QStringLiteral(u"ZAKŁAD STOLARSKI JERZY KOWALSKI"), QStringLiteral(u"PHU DĄB UL. WŁADYSŁAWA ANDERSA 121"),
          QStringLiteral(u"LOK. 4 WEJŚCIE Z TY 45-001 OPOLE")}},
        {u"Zakład Stolarski Jerzy Kowalski PHU Dąb", u"ul. Władysława Andersa 121 lok. 4 wejście z tył",
         {QStringLiteral(u"ZAKŁAD STOLARSKI JERZY KOWALSKI"), QStringLiteral(u"PHU DĄB UL. WŁADYSŁAWA ANDERSA 121"),
          QStringLiteral(u"LOK. 4 WEJŚCIE Z TYŁ 45-001 OPOLE")}},
        {u"Zakład Stolarski Jerzy Kowalski PHU Dąb", u"ul. Władysława Andersa 121 lok. 4 wejście z tyłu",
         {QStringLiteral(u"ZAKŁAD STOLARSKI JERZY KOWALSKI PH"), QStringLiteral(u"U DĄB UL. WŁADYSŁAWA ANDERSA 121 L"),
          QStringLiteral(u"OK. 4 WEJŚCIE Z TYŁU 45-001 OPOLE")}},
    };
    for (const auto &c : cases) {
        const TDane recipient = Company(c.name, c.street, "45-001", u"Opole", "34 1240 1053 0000 1234 5678 9012");
        TPrzelew *p = NewPrzelew(0, Payer(), recipient, QStringLiteral("Faktura 1/2007"), EncodeDate(2007, 6, 14),
                                 Zl("10"), false, true, true, false);
        // The block is the fourth quoted field from the end.
        const QString line = p->VideoTelString();
        QStringList quoted;
        for (qsizetype at = line.indexOf(u'"'); at >= 0; at = line.indexOf(u'"', line.indexOf(u'"', at + 1) + 1))
            quoted << line.mid(at + 1, line.indexOf(u'"', at + 1) - at - 1);
        ASSERT_GE(quoted.size(), 4) << line.toStdString();
        EXPECT_EQ(quoted.at(quoted.size() - 4).split(QStringLiteral("???")), c.lines) << line.toStdString();
    }
}

TEST_F(BankExportTest, VideotelGoldenLinePerKindWithEmptyAndFilledBranchList)
{
    const struct {
        TVideotelKind kind;
        const char *name;
    } kinds[] = {{TVideotelKind::Ordinary, "zwykly"},
                 {TVideotelKind::Tenant, "lokator"},
                 {TVideotelKind::Tax, "podatki"},
                 {TVideotelKind::Zus, "zus"}};
    for (bool filled : {false, true}) {
        if (filled)
            FillBranches();
        for (const auto &k : kinds) {
            TCustomPrzelew *p = Make(k.kind);
            TScriptedDialogSeam seam;
            if (k.kind == TVideotelKind::Tenant)
                seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.Text[0] = QStringLiteral("7"); },
                                    QStringLiteral("Podaj klucz"));
            // The titles' "/" and ":" are written as "-" and ".", once the user has seen it.
            if (k.kind == TVideotelKind::Ordinary || k.kind == TVideotelKind::Tenant)
                seam.ExpectMessage(true, QStringLiteral(u"Format Videotel nie przyjmuje niektórych znaków"));
            const QString file = m_home.Root() + QString::fromLatin1(k.name) + QStringLiteral(".imp");
            seam.ExpectSaveFile(file, QStringLiteral("Plik VideoTel"));
            EXPECT_TRUE(ExportPrzelewVideotel(p));
            const QString golden =
                QStringLiteral("videotel_%1_%2.imp").arg(QLatin1String(k.name), filled ? u"pelna" : u"pusta");
            EXPECT_EQ(ReadBytes(file), Golden(golden.toLatin1().constData())) << golden.toStdString();
            EXPECT_TRUE(seam.AllAnswered());
            QFile::remove(file);
        }
    }
}

TEST_F(BankExportTest, VideotelFileOfOneKindHasItsHeaderAndSkipsWhatHasNoLine)
{
    Make(TVideotelKind::Zus);
    Make(TVideotelKind::Ordinary);
    Make(TVideotelKind::Zus);
    NewPrzekazPocztowy(Payer(), Recipient(), QStringLiteral("t"), 0, Zl("1"));
    Make(TVideotelKind::Tax);

    const QString file = m_home.Root() + QStringLiteral("zus.txt");
    QFile::remove(file);
    {
        TScriptedDialogSeam seam;
        seam.ExpectSaveFile(file, QStringLiteral("Nazwa pliku"));
        EXPECT_EQ(ExportPrzelewyVideotel(PrzelewyList(), TVideotelKind::Zus), 2);
    }
    const QList<QByteArray> lines = ReadBytes(file).split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last CR LF
    EXPECT_EQ(lines.at(0), QByteArray("\"ZUS\" \"1\"\r"));
    EXPECT_TRUE(lines.at(1).endsWith('\r') && lines.at(2).endsWith('\r'));

    qsizetype count = 0;
    EXPECT_EQ(VideotelFileLines(PrzelewyList(), TVideotelKind::Tax, count).constFirst(),
              QStringLiteral("\"PUS\" \"1\""));
    EXPECT_EQ(count, 1);
    // Ordinary transfers have no header; the postal order is left out.
    const QStringList ordinary = VideotelFileLines(PrzelewyList(), TVideotelKind::Ordinary, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ordinary.size(), 1);

    // Nothing to export: the message, no file dialog, the file unchanged.
    const QByteArray before = ReadBytes(file);
    TScriptedDialogSeam seam;
    EXPECT_EQ(ErrorTextOf([] { ExportPrzelewyVideotel(PrzelewyList(), TVideotelKind::Tenant); }),
              QStringLiteral(u"Nie wyeksportowałem żadnych przelewów!"));
    EXPECT_EQ(ReadBytes(file), before);
}

// The tenant key is written unquoted: whatever would split it into more
// fields (or leave the field empty) is refused, in the single export and in
// the file of one kind, before any file is asked for.
TEST_F(BankExportTest, VideotelTenantKeyThatWouldShiftTheFieldsIsRefused)
{
    TCustomPrzelew *tenant = Make(TVideotelKind::Tenant);
    const auto answer = [](const QString &key) {
        return [key](const TInputBoxRequest &, TInputBoxResult &r) { r.Text[0] = key; };
    };
    for (const QString &key : {QStringLiteral("1 \"X\" \"Y\""), QStringLiteral("1 2"), QStringLiteral("\"1\""),
                               QStringLiteral(""), QStringLiteral(u"ż1")}) {
        TScriptedDialogSeam seam;
        seam.ExpectInputBox(answer(key), QStringLiteral("Podaj klucz"));
        EXPECT_TRUE(ErrorTextOf([tenant] { ExportPrzelewVideotel(tenant); }).startsWith(QStringLiteral("Klucz przelewu")))
            << key.toStdString();
        seam.ExpectInputBox(answer(key), QStringLiteral("Podaj klucz"));
        EXPECT_TRUE(ErrorTextOf([] { ExportPrzelewyVideotel(PrzelewyList(), TVideotelKind::Tenant); })
                        .startsWith(QStringLiteral("Klucz przelewu")))
            << key.toStdString();
        EXPECT_TRUE(seam.AllAnswered());
    }
    // A plain key stays one unquoted field: nine fields in all.
    TScriptedDialogSeam seam;
    seam.ExpectInputBox(answer(QStringLiteral(" A-7 ")), QStringLiteral("Podaj klucz"));
    const QString line = tenant->VideoTelString();
    EXPECT_TRUE(line.contains(QStringLiteral("\" A-7 \""))) << line.toStdString();
    QString outside = line;
    for (qsizetype open = outside.indexOf(u'"'); open >= 0; open = outside.indexOf(u'"')) {
        const qsizetype close = outside.indexOf(u'"', open + 1);
        outside.replace(open, close - open + 1, u'Q');
    }
    EXPECT_EQ(outside.split(u' ').size(), 9) << outside.toStdString();
}

// A letter the Windows code page cannot store is written in its Latin form;
// one without such a form, or a text of which nothing would be left, refuses
// the transfer naming the field: no name reaches the bank shortened or empty.
TEST_F(BankExportTest, VideotelWritesLatinFormsAndRefusesWhatWouldBeLost)
{
    TCustomPrzelew *p = Make(TVideotelKind::Ordinary);
    p->Odbiorca.Nazwa = QStringLiteral(u"Żuk Ölçü Señor Ångström ﬁrma");
    const QString line = p->VideoTelString();
    EXPECT_TRUE(line.contains(QStringLiteral(u" ŻUK ÖLÇÜ SENOR ANGSTRÖM FIRMA\""))) << line.toStdString();

    // Signs with a Latin form are written in it; quotes and the punctuation
    // the format leaves out go without changing what the text says.
    const struct {
        const char16_t *title;
        const char16_t *written;
    } forms[] = {
        {u"Faktura № 5 – 10 € \"x\"", u" FAKTURA NR 5 - 10 EUR X "},
        {u"„Zlecenie” 2/2007 — etap…", u" ZLECENIE 2-2007 - ETAP... "},
        {u"Usługa™ x²\u00a0szt", u" USŁUGATM X2 SZT "},
    };
    for (const auto &f : forms) {
        TCustomPrzelew *t = Make(TVideotelKind::Ordinary);
        t->SetTitle(QString::fromUtf16(f.title));
        const QString written = t->VideoTelString();
        EXPECT_TRUE(written.contains(QString::fromUtf16(f.written) + QStringLiteral("PLN ")))
            << written.toStdString();
    }

    const struct {
        const char *name;
        TVideotelKind kind;
        std::function<void(TCustomPrzelew &)> spoil;
        const char16_t *reason;
    } cases[] = {
        {"emoji in the title", TVideotelKind::Ordinary,
         [](TCustomPrzelew &t) { t.SetTitle(QStringLiteral(u"Faktura № 5 😀 – 10 € \"x\" 50%")); },
         u"pole „tytuł przelewu” zawiera znak „😀” (U+1F600), którego ten format nie przyjmuje; zapisz go słowami."},
        {"per cent in the title", TVideotelKind::Ordinary,
         [](TCustomPrzelew &t) { t.SetTitle(QStringLiteral(u"Rabat 50%")); },
         u"pole „tytuł przelewu” zawiera znak „%” (U+0025), którego ten format nie przyjmuje; zapisz go słowami."},
        {"paragraph sign in the payer's street", TVideotelKind::Tax,
         [](TCustomPrzelew &t) { t.Zleceniodawca.Adres = QStringLiteral(u"ul. Prawna 1 § 2"); },
         u"pole „adres zleceniodawcy” zawiera znak „§” (U+00A7), którego ten format nie przyjmuje; zapisz go "
         u"słowami."},
        {"Cyrillic recipient", TVideotelKind::Ordinary,
         [](TCustomPrzelew &t) { t.Odbiorca.Nazwa = QStringLiteral(u"Жук"); },
         u"pole „nazwa odbiorcy” zawiera literę „Ж” (U+0416), której nie da się zapisać literą łacińską."},
        {"Greek in the payer's street", TVideotelKind::Tax,
         [](TCustomPrzelew &t) { t.Zleceniodawca.Adres = QStringLiteral(u"ul. Ωmega 1"); },
         u"pole „adres zleceniodawcy” zawiera literę „Ω” (U+03A9), której nie da się zapisać literą łacińską."},
        {"Chinese in the title", TVideotelKind::Ordinary,
         [](TCustomPrzelew &t) { t.SetTitle(QStringLiteral(u"Faktura 茶")); },
         u"pole „tytuł przelewu” zawiera literę „茶” (U+8336), której nie da się zapisać literą łacińską."},
        {"recipient of signs only", TVideotelKind::Tenant,
         [](TCustomPrzelew &t) { t.Odbiorca.Nazwa = QStringLiteral("\"(,)"); },
         u"pole „nazwa odbiorcy” nie zawiera żadnej litery ani cyfry."},
        {"Cyrillic ZUS payer", TVideotelKind::Zus,
         [](TCustomPrzelew &t) { t.Zleceniodawca.Nazwa = QStringLiteral(u"Иван"); },
         u"pole „nazwa zleceniodawcy” zawiera literę „И” (U+0418), której nie da się zapisać literą łacińską."},
    };
    for (const auto &c : cases) {
        TCustomPrzelew *t = Make(c.kind);
        c.spoil(*t);
        TScriptedDialogSeam seam;
        if (c.kind == TVideotelKind::Tenant)
            seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.Text[0] = QStringLiteral("7"); },
                                QStringLiteral("Podaj klucz"));
        const QString error = ErrorTextOf([t] { ExportPrzelewVideotel(t); });
        EXPECT_TRUE(error.startsWith(QStringLiteral(u"Przelewu z dnia 2007-06-14 na kwotę "))) << c.name << ": "
                                                                                            << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral(u"nie można zapisać w pliku Videotel: "))) << c.name;
        EXPECT_TRUE(error.endsWith(QString::fromUtf16(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(seam.AllAnswered()) << c.name;
        for (const auto &shown : seam.Shown())
            EXPECT_NE(shown.Kind, TScriptedDialogSeam::TKind::SaveFile) << c.name;
    }
}

// No sign of a title or name goes silently: "/", ":", "&", "+", "$" and "#"
// are written in a form the format takes, shown to the user before anything
// is written (and nothing is written when the user declines); so are a sign
// between digits and a tab, whose dropping would join what they part; "@",
// "=" and the other signs that would change what the text says refuse the
// transfer naming the sign. Quotes, commas and brackets between words go as
// before.
TEST_F(BankExportTest, VideotelWritesNoSignOfATitleOrNameAwaySilently)
{
    const struct {
        const char16_t *Title;
        const char16_t *Written; // in the line; nullptr: refused
        const char16_t *Shown;   // the form shown before writing, or the refusal's end
    } cases[] = {
        {u"Faktura 1/2007", u" FAKTURA 1-2007 ", u"„Faktura 1/2007” zapisane jako „Faktura 1-2007”"},
        {u"Kowalski & Syn", u" KOWALSKI I SYN ", u"zapisane jako „Kowalski i Syn”"},
        {u"A&B+C", u" A I B PLUS C ", u"zapisane jako „A i B plus C”"},
        {u"10 $", u" 10 USD ", u"zapisane jako „10 USD”"},
        {u"Zlecenie #5", u" ZLECENIE NR 5 ", u"zapisane jako „Zlecenie nr 5”"},
        {u"Termin: 12:30", u" TERMIN. 12.30 ", u"zapisane jako „Termin. 12.30”"},
        // A comma between digits is a decimal point ("1050" would be another
        // amount); a tab parts two words.
        {u"Zapłata 10,50 zł", u" ZAPŁATA 10.50 ZŁ ", u"„Zapłata 10,50 zł” zapisane jako „Zapłata 10.50 zł”"},
        {u"Rata 1,5 tys.", u" RATA 1.5 TYS. ", u"zapisane jako „Rata 1.5 tys.”"},
        {u"Raty 1;2", u" RATY 1 2 ", u"zapisane jako „Raty 1 2”"},
        {u"A\tB", u" A B ", u"zapisane jako „A B”"},
        {u"Faktura (korekta), \"pilne\"!", u" FAKTURA KOREKTA PILNE ", nullptr},
        {u"jan@firma.pl", nullptr, u"zawiera znak „@” (U+0040), którego ten format nie przyjmuje; zapisz go słowami."},
        {u"2+2=4", nullptr, u"zawiera znak „=” (U+003D), którego ten format nie przyjmuje; zapisz go słowami."},
        {u"a*b", nullptr, u"zawiera znak „*” (U+002A), którego ten format nie przyjmuje; zapisz go słowami."},
        {u"C:\\dane", nullptr, u"zawiera znak „\\” (U+005C), którego ten format nie przyjmuje; zapisz go słowami."},
    };
    const QString file = m_home.Root() + QStringLiteral("znaki.imp");
    for (const auto &c : cases) {
        const QString title = QString::fromUtf16(c.Title);
        SCOPED_TRACE(title.toStdString());
        TCustomPrzelew *t = Make(TVideotelKind::Ordinary);
        t->SetTitle(title);
        QFile::remove(file);
        if (!c.Written) {
            TScriptedDialogSeam seam;
            const QString error = ErrorTextOf([t] { ExportPrzelewVideotel(t); });
            EXPECT_TRUE(error.contains(QStringLiteral(u"pole „tytuł przelewu” "))) << error.toStdString();
            EXPECT_TRUE(error.endsWith(QString::fromUtf16(c.Shown))) << error.toStdString();
            EXPECT_FALSE(QFile::exists(file));
            continue;
        }
        EXPECT_TRUE(t->VideoTelString().contains(QString::fromUtf16(c.Written) + QStringLiteral("PLN ")))
            << t->VideoTelString().toStdString();
        for (bool accept : {false, true}) {
            TScriptedDialogSeam seam;
            if (c.Shown)
                seam.ExpectMessage(accept, QString::fromUtf16(c.Shown));
            if (accept || !c.Shown)
                seam.ExpectSaveFile(file, QStringLiteral("Plik VideoTel"));
            EXPECT_EQ(ExportPrzelewVideotel(t), accept || !c.Shown);
            EXPECT_TRUE(seam.AllAnswered());
            EXPECT_EQ(QFile::exists(file), accept || !c.Shown);
            if (c.Shown) {
                EXPECT_TRUE(seam.Shown().constFirst().Text.contains(QStringLiteral(u"pole „tytuł przelewu”")));
            }
            QFile::remove(file);
        }
    }

    // The file of many transfers shows every form before it is written.
    PrzelewyList()->Clear();
    Make(TVideotelKind::Ordinary)->SetTitle(QStringLiteral("Faktura 7/2007"));
    Make(TVideotelKind::Ordinary)->SetTitle(QStringLiteral("Czynsz & media"));
    {
        TScriptedDialogSeam seam;
        seam.ExpectMessage(false, QStringLiteral(u"„Faktura 7/2007” zapisane jako „Faktura 7-2007”"));
        EXPECT_EQ(ExportPrzelewyVideotel(PrzelewyList(), TVideotelKind::Ordinary), 0);
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(seam.Shown().constFirst().Text.contains(QStringLiteral(u"„Czynsz i media”")));
    }
}

} // namespace
