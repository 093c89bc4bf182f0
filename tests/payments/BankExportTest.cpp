// Bank export files: the Elixir-O record, the Videotel lines of every kind,
// the single exports and the Videotel file of one kind, byte for byte.
#include "PrzelewyTestSupport.h"

#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "core/Dates.h"
#include "core/TextCase.h"
#include "payments/BankExport.h"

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
            p->SetStr(0, QStringLiteral("LOKAL: 12, OKRES: 2007/6"));
            p->SetDate(0, date);
            p->SetCurr(0, Zl("450"));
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

TEST_F(BankExportTest, ElixirAmountsAreCutTowardZeroAndKeepTheirSign)
{
    const struct {
        qint64 units;
        const char *field;
    } cases[] = {{1234567, ",12345,"}, {-1234567, ",-12345,"}, {100, ",1,"}, {99, ",0,"}, {1000000, ",10000,"}};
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
    TDane noAccount = Payer();
    noAccount.Konto = QStringLiteral("brak");
    TPrzelew *p = NewPrzelew(0, noAccount, Recipient(), QStringLiteral("t"), EncodeDate(2007, 6, 14), Zl("1"), false,
                             true, true, false);
    EXPECT_EQ(ErrorTextOf([p] { ExportPrzelewElixir(p); }), QStringLiteral("Brak numeru rachunku zleceniodawcy!"));
    TDane noRecipient = Recipient();
    noRecipient.Konto.clear();
    EXPECT_THROW(Elixir(Payer(), noRecipient, QStringLiteral("t"), Zl("1")), Exception);
    for (TCustomPrzelew *other : {static_cast<TCustomPrzelew *>(Make(TVideotelKind::Zus)),
                                  static_cast<TCustomPrzelew *>(NewPrzekazPocztowy(Payer(), Recipient(),
                                                                                   QStringLiteral("t"), 0, Zl("1")))}) {
        EXPECT_EQ(ErrorTextOf([other] { ExportPrzelewElixir(other); }),
                  QStringLiteral(u"Do formatu Elixir-O można wyeksportować tylko zwykłe przelewy!"));
    }
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(seam.Shown().isEmpty());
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
    EXPECT_TRUE(line.contains(QStringLiteral("FAKTURA 12007"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" 75 \"1234.56\" "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" \"N\" \"\" \"N\""))) << line.toStdString();

    // W: a long title at most 102 characters, ending at a blank within the
    // last three, in pieces of 34.
    const QString words = QString(QStringLiteral("abcdefghi ")).repeated(12);
    p->SetStr(0, words);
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

} // namespace
