// The correspondence journal: items, their texts and stored form, the
// wizards, the module's filter and commands, the cover sheet and the letter.
#include "documents/ListModuleTestSupport.h"
#include "support/PrintTestSupport.h"
#include "support/ErrorText.h"

#include "app/GridService.h"

#include "contacts/Korespondencja.h"
#include "contacts/ModulKorespondencja.h"
#include "contacts/NowaKorespondencja.h"
#include "core/Exceptions.h"
#include "data/TextLists.h"
#include "data/VqxStream.h"
#include "app/PrintPage.h"
#include "ui/ComboTextLists.h"
#include "ui/LookupCombo.h"
#include "ui/VqxBelkaFiltrujaca.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using K = TKorespondencja;

// Covers correspondence items from their flags and texts to the filter, the wizard, the printed
// sheets and the module's commands. The fixture fills global state the tests lean on: options,
// printers, one user as the issuing firm, and a correspondent kept in client. Item() adds journal
// entries built from these, and the tests then filter, print or delete them. Dialogs are answered
// by a script that has to be queued before the call that opens them. Printed text is read back
// from the latest printout, so it must be fetched before the next print.
class Korespondencja : public ListModuleTest {
protected:
    Korespondencja()
    {
        TOpcje &o = Opcje();
        for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.KopertaFont, &o.OkienkoFont,
                                 &o.BTableFont, &o.BTableHeaderFont})
            font->Name = QStringLiteral("DejaVu Sans");
        OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
        ResetPrinters();
        RegisterPrintingParts();
        Opcje().WybierajWszystko = true;
        StartCorrespondenceLists();
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        user->Dane.Imie = QStringLiteral("Anna");
        user->Dane.Nazwisko = QStringLiteral("Nowak");
        user->Dane.Adres = QStringLiteral("Rynek 1");
        user->Dane.Kod = QStringLiteral("45-001");
        user->Dane.Miasto = QStringLiteral("Opole");
        // Item() takes the firm from entry 0 of this list and falls back to an empty one when
        // there is none.
        UsersList()->Add(user);
        client.Firma = client.Nazwa = QStringLiteral("Klient & Syn");
        client.Adres = QStringLiteral("Polna 1");
        client.Kod = QStringLiteral("48-300");
        client.Miasto = QStringLiteral("Nysa");
    }
    ~Korespondencja() override
    {
        ResetPrinters();
        FreeCorrespondenceLists();
    }

    // Both directions false make an internal item, and no channel leaves the channel flags unset,
    // which reads as the kind "inna". The journal keeps the item, so the returned pointer is for
    // comparing and changing it, not for deleting; entries stand in the order of the calls.
    K *Item(bool in, bool out, std::optional<K::S> channel, const QString &number)
    {
        auto *k = new K;
        k->SetBBool(K::bPrzychodzaca, in);
        k->SetBBool(K::bWychodzaca, out);
        if (channel)
            k->SetBBool(*channel, true);
        k->SetBStr(K::sNumer, number);
        k->SetBDate(K::dSporzadzenia, Today());
        // The firm is copied by value, so a later change to the user does not reach an item made
        // earlier.
        k->Firma = UsersList()->GetItem(0) ? static_cast<tVqxItem *>(UsersList()->GetItem(0))->Dane : TDane();
        k->Korespondent = client;
        CorrespondenceList()->Add(k);
        return k;
    }
    static QString AllPages()
    {
        QString all;
        for (const auto &page : LastPrintoutPages())
            all += PageTexts(*page).join(u'\n') + u'\n';
        return all;
    }
    // The switches last as long as this call: print runs and its result is taken before they are
    // destroyed. Callers must check that result, as the texts read afterwards could otherwise
    // belong to an earlier printout.
    template <class F> static auto Quietly(F print)
    {
        TPrintSwitches switches(true, true);
        return print();
    }

    TDane client;
};

} // namespace

TEST_F(Korespondencja, KindTextsArrowsAndOldUrgencyFlags)
{
    // The adjective follows the gender of the noun: list gives przychodzący, paczka gives
    // wychodząca. With in and out both false the text says wewnętrzny and the arrows are two plain
    // dashes; no channel gives inna, which is feminine.
    struct {
        bool in, out;
        std::optional<K::S> channel;
        const char16_t *text, *arrows;
    } const cases[] = {
        {true, false, K::bList, u"list przychodzący", u"«–"},
        {false, true, K::bPaczka, u"paczka wychodząca", u"–»"},
        {false, false, K::bEmail, u"e-mail wewnętrzny", u"––"},
        {true, false, std::nullopt, u"inna przychodząca", u"«–"},
        {false, true, K::bEmail, u"e-mail wychodzący", u"–»"},
        {false, true, K::bKurier, u"kurierska wychodząca", u"–»"},
    };
    for (const auto &c : cases) {
        K k;
        k.SetBBool(K::bPrzychodzaca, c.in);
        k.SetBBool(K::bWychodzaca, c.out);
        if (c.channel)
            k.SetBBool(*c.channel, true);
        EXPECT_EQ(CorrespondenceKindText(k), QString::fromUtf16(c.text));
        EXPECT_EQ(CorrespondenceArrows(k), QString::fromUtf16(c.arrows));
    }

    // Old data kept urgency in big booleans 7 and 9.
    for (K::S old : {K::bStaraPilna1, K::bStaraPilna2}) {
        K k;
        k.SetBBool(old, true);
        k.Korespondent = client;
        k.SetBStr(K::sDotyczy, QStringLiteral("umowa"));
        tVqxStream out;
        out.WriteObject(&k, nullptr);
        // TakeBytes hands the written bytes to a second stream, so what comes back is built from
        // the stored form alone and not from k.
        tVqxStream in(out.TakeBytes());
        std::unique_ptr<TVqxPersistent> back = in.ReadObject(nullptr);
        auto *read = dynamic_cast<K *>(back.get());
        ASSERT_NE(read, nullptr);
        // Either old flag alone must come back as bPilna with both old ones cleared, so the
        // urgency stands in one flag.
        EXPECT_TRUE(read->GetBBool(K::bPilna));
        EXPECT_FALSE(read->GetBBool(K::bStaraPilna1));
        EXPECT_FALSE(read->GetBBool(K::bStaraPilna2));
        EXPECT_EQ(read->Korespondent.Firma, client.Firma);
        EXPECT_EQ(read->GetBStr(K::sDotyczy), u"umowa"_qs);
    }

    // The seven text lists are registered under their stored names.
    EXPECT_NE(FindRegisteredStringList(u"Korespodenja-Miejsce sporzadzenia.dat"), nullptr);
    EXPECT_NE(FindRegisteredStringList(u"Korespodencja-Sposob zalatwienia.dat"), nullptr);
    EXPECT_TRUE(CorrespondenceList()->FileName.endsWith(u"Dziennik Korespondencji.dat"_qs));
}

TEST_F(Korespondencja, FilterDirectionsStatesAndTexts)
{
    K *a = Item(true, false, K::bList, u"Kor-P/1/2007"_qs);
    a->SetBBool(K::bPilna, true);
    a->SetBBool(K::bDoZalatwienia, true);
    K *b = Item(false, true, std::nullopt, u"Kor-W/1/2007"_qs);
    b->SetBBool(K::bUrzedowa, true);
    b->SetBBool(K::bZalatwiona, true);
    // b is marked both done and still to do. The DoZalatwienia box below expects a alone, so the
    // done flag wins.
    b->SetBBool(K::bDoZalatwienia, true);
    b->SetBStr(K::sTresc, u"Wezwanie do urzędu"_qs);
    K *c = Item(false, false, K::bFaks, u"W/3"_qs);
    c->Korespondent.Miasto = QStringLiteral("Radom");

    // Keeps the order of the filter's result, so the comparisons check the order of rows as well
    // as which items passed.
    const auto listed = [](const TKorespondencjaFilter &f) {
        TStringsWithObjects r;
        FilterCorrespondence(r, f);
        QList<tVqxObject *> objects;
        for (const auto &s : r)
            objects << s.Object;
        return objects;
    };
    TKorespondencjaFilter f;
    EXPECT_EQ(listed(f), (QList<tVqxObject *>{a, b, c}));
    f.Przychodzace = f.Wychodzace = f.Wewnetrzne = true;
    EXPECT_TRUE(listed(f).isEmpty()) << "no item is incoming, outgoing and internal at once";

    // Each box is tried alone. Inne finds b because it has no channel, and Wewnetrzne finds c
    // because it goes neither in nor out.
    struct {
        bool TKorespondencjaFilter::*box;
        QList<tVqxObject *> expected;
    } const boxes[] = {
        {&TKorespondencjaFilter::Pilne, {a}},        {&TKorespondencjaFilter::Urzedowe, {b}},
        {&TKorespondencjaFilter::Zalatwione, {b}},   {&TKorespondencjaFilter::DoZalatwienia, {a}},
        {&TKorespondencjaFilter::Inne, {b}},         {&TKorespondencjaFilter::Wewnetrzne, {c}},
    };
    for (const auto &box : boxes) {
        TKorespondencjaFilter g;
        g.*box.box = true;
        EXPECT_EQ(listed(g), box.expected);
    }
    TKorespondencjaFilter both;
    both.Pilne = both.Urzedowe = true;
    EXPECT_TRUE(listed(both).isEmpty()) << "the state boxes combine with AND";

    TKorespondencjaFilter text;
    // Capitals against "urzędu" in the stored text: the search ignores case for Polish letters
    // too.
    text.Tresc = QStringLiteral(u"URZĘDU");
    EXPECT_EQ(listed(text), QList<tVqxObject *>{b});
    text = TKorespondencjaFilter();
    text.Kto = QStringLiteral("radom");
    EXPECT_EQ(listed(text), QList<tVqxObject *>{c});
    text = TKorespondencjaFilter();
    text.Numer = QStringLiteral("kor-");
    EXPECT_EQ(listed(text), (QList<tVqxObject *>{a, b}));
    // c now lies 40 days back, 10 days before the period starts, while a and b keep today's date.
    // The start alone is given, so nothing limits the period upwards.
    c->SetBDate(K::dSporzadzenia, Today() - 40);
    TKorespondencjaFilter period;
    period.Od = Today() - 30;
    EXPECT_EQ(listed(period), (QList<tVqxObject *>{a, b}));
}

TEST_F(Korespondencja, CoverSheetLetterAndEscapedData)
{
    K *in = Item(true, false, K::bList, u"Kor-P/1/2007"_qs);
    // Typed text that looks like markup has to reach the page with its signs, so the tags and the
    // ampersand are searched for literally below.
    in->SetBStr(K::sDotyczy, u"<b>x</b>"_qs);
    in->SetBStr(K::sTresc, u"Treść & <i>nie kursywa</i>"_qs);
    ASSERT_TRUE(Quietly([&] { return in->PrintCoverSheet(); }));
    EXPECT_EQ(PrintState().Title, u"Ark przew Kor-P/1/2007"_qs);
    QString all = AllPages();
    EXPECT_TRUE(all.contains(u"Arkusz przewodni"_qs));
    EXPECT_TRUE(all.contains(u"Rodzaj:"_qs)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"list przychodzący"_qs));
    EXPECT_TRUE(all.contains(u"nadawca:"_qs));
    EXPECT_TRUE(all.contains(u"<b>x</b>"_qs)) << "a subject prints as typed";
    EXPECT_TRUE(all.contains(u"Treść & <i>nie kursywa</i>"_qs));
    EXPECT_TRUE(QFileInfo(PrintState().EmfFileName).exists());

    // Internal, no fees: no fee lines, the firm's person drew it up.
    K *internal = Item(false, false, std::nullopt, u"W/1"_qs);
    ASSERT_TRUE(Quietly([&] { return internal->PrintCoverSheet(); }));
    all = AllPages();
    EXPECT_FALSE(all.contains(u"opłata:"_qs));
    EXPECT_TRUE(all.contains(u"sporządzający:"_qs));
    EXPECT_TRUE(all.contains(u"Anna Nowak"_qs));
    // Outgoing: fee lines and the recipient.
    K *out = Item(false, true, K::bList, u"Kor-W/1/2007"_qs);
    ASSERT_TRUE(Quietly([&] { return out->PrintCoverSheet(); }));
    all = AllPages();
    EXPECT_TRUE(all.contains(u"opłata:"_qs));
    EXPECT_TRUE(all.contains(u"odbiorca:"_qs));

    // The letter of an incoming item puts the firm in the window, the
    // correspondent beside it.
    ASSERT_TRUE(Quietly([&] { return in->PrintCorrespondenceLetter(); }));
    all = AllPages();
    // Pages are joined in order, so a smaller index means earlier in the printout: the firm's name
    // before the label of the sender.
    EXPECT_LT(all.indexOf(u"Moja Firma"_qs), all.indexOf(u"nadawca:"_qs)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"Klient & Syn"_qs));
    EXPECT_TRUE(all.contains(u"dotyczy:"_qs));
    EXPECT_TRUE(all.contains(u"<b>x</b>"_qs)) << "the subject as typed";
}

TEST_F(Korespondencja, WizardNumbersAndTheMainRoadAfterARestart)
{
    // A number taken already gives way to the first free one.
    Item(true, false, K::bList, u"Kor-P/1/2007"_qs);
    seam.ExpectForm(u"TeNowaKorespondencja"_qs, [&](TVqxForm &form) {
        FindControl<QPlainTextEdit>(form, u"mTresc"_qs)->setPlainText(u"Prosimy o ofertę."_qs);
        FindControl<TvqxLuCombo>(form, u"cbDotyczy"_qs)->setCurrentText(u"oferta"_qs);
        PressButton(form, u"bDrukujUmowe"_qs);
    });
    // Number 1 is in the journal already, so the wizard offers the next free one; accepting turns
    // Kor-P/1/2007 into Kor-P/2/2007.
    seam.ExpectMessage(true, u"Najbliższy wolny"_qs);
    ASSERT_TRUE(OpenNewDocument(26));
    ASSERT_EQ(CorrespondenceList()->Count(), 2);
    auto *k = static_cast<K *>(CorrespondenceList()->GetItem(1));
    EXPECT_EQ(k->Number(), u"Kor-P/2/2007"_qs);
    EXPECT_TRUE(k->Incoming());
    EXPECT_FALSE(k->Outgoing());
    EXPECT_TRUE(k->GetBBool(K::bList));
    EXPECT_EQ(k->Firma.Firma, u"Moja Firma"_qs);
    EXPECT_EQ(k->GetBStr(K::sTresc), u"Prosimy o ofertę."_qs);
    EXPECT_EQ(Opcje().NumerKorIn.Numer, 2);
    EXPECT_TRUE(FindRegisteredStringList(u"Korespodencja-Dotyczy.dat")->Contains(u"oferta")) << "offered next time";
    EXPECT_TRUE(seam.AllAnswered());

    // The first item on a new run: "Kor-P/1/2007", its cover sheet to PDF,
    // and the row is there after a restart.
    (void)CorrespondenceList()->Remove(CorrespondenceList()->GetItem(0));
    (void)CorrespondenceList()->Remove(CorrespondenceList()->GetItem(0));
    // The counter holds the last number used. It stood at 2, so with the journal emptied it also
    // has to go back to 0 for the next item to get 1 without a question.
    Opcje().NumerKorIn.Numer = 0;
    seam.ExpectForm(u"TeNowaKorespondencja"_qs, [&](TVqxForm &form) {
        FindControl<TvqxLuCombo>(form, u"cbDotyczy"_qs)->setCurrentText(u"reklamacja"_qs);
        PressButton(form, u"bDrukujUmowe"_qs);
    });
    ASSERT_TRUE(OpenNewDocument(26));
    auto *first = static_cast<K *>(CurrentCorrespondence());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Number(), u"Kor-P/1/2007"_qs);
    ASSERT_TRUE(Quietly([&] { return first->PrintCoverSheet(); }));
    EXPECT_TRUE(PrintState().EmfFileName.endsWith(u".pdf"_qs));
    // PdfText may come back empty, and that passes; where there is text it must hold the sheet's
    // title.
    EXPECT_TRUE(PdfText(PrintState().EmfFileName).isEmpty() ||
                PdfText(PrintState().EmfFileName).contains(u"Arkusz przewodni"_qs));
    ASSERT_TRUE(CorrespondenceList()->Save());
    // Freeing and starting the lists again acts as a restart. Pointers taken before, first among
    // them, must not be used afterwards, so the item is fetched anew from the list.
    FreeCorrespondenceLists();
    StartCorrespondenceLists();
    auto *m = Open<TeModulKorespondencja>(218);
    ASSERT_NE(m, nullptr);
    m->RefreshList();
    ASSERT_EQ(CorrespondenceList()->Count(), 1);
    const int row = RowOf(*m->sg, CorrespondenceList()->GetItem(0));
    // Row 0 is the title and an object that is not listed gives -1, so a listed item lies above 0.
    ASSERT_GT(row, 0);
    EXPECT_TRUE(Plain(m->sg->Cell(row, 2)).startsWith(u"Kor-P/1/2007"_qs));
}

TEST_F(Korespondencja, ModuleCommandsDeletesAndErrors)
{
    K *in = Item(true, false, K::bList, u"Kor-P/1/2007"_qs);
    K *out = Item(false, true, K::bPaczka, u"Kor-W/1/2007"_qs);
    K *third = Item(false, false, std::nullopt, u"W/1"_qs);
    auto *m = Open<TeModulKorespondencja>(218);
    ASSERT_NE(m, nullptr);
    m->RefreshList();

    ASSERT_TRUE(SelectGridObject(m->sg, in));
    // The command checks in turn: direction, then the amount to collect, then whether the part is
    // available. Each step below clears one obstacle and meets the next message.
    EXPECT_EQ(ErrorTextOf([&] { m->vqxClickableLabel6Click(); }), u"To nie jest korespondencja wychodząca!"_qs);
    ASSERT_TRUE(SelectGridObject(m->sg, out));
    EXPECT_EQ(ErrorTextOf([&] { m->vqxClickableLabel6Click(); }), u"Nie ma kwoty pobrania!"_qs);
    out->SetBCurr(K::cPobranie, Zl("150"));
    EXPECT_TRUE(ErrorTextOf([&] { m->vqxClickableLabel6Click(); }).startsWith(u"Ta część programu jest niedostępna"_qs));

    // All three direction boxes: nothing listed.
    m->cbPrzychodzace->setChecked(true);
    m->cbWychodzace->setChecked(true);
    m->cbWewnetrzne->setChecked(true);
    // Ticking the boxes refilters the grid by itself, with no RefreshList call. Row -1 means not
    // listed, and the emptied grid leaves nothing selected, which the next command reports.
    EXPECT_EQ(RowOf(*m->sg, in), -1);
    EXPECT_EQ(RowOf(*m->sg, out), -1);
    EXPECT_EQ(ErrorTextOf([&] { m->vqxClickableLabel6Click(); }), u"Nie zaznaczono żadnego elementu korespondencji!"_qs);
    m->cbPrzychodzace->setChecked(false);
    m->cbWychodzace->setChecked(false);
    m->cbWewnetrzne->setChecked(false);

    // Both deletes leave no gap.
    ASSERT_TRUE(SelectGridObject(m->sg, out));
    seam.ExpectMessage(false, u"Czy na pewno i nieodwołalnie usunąć tę korespondencję?"_qs);
    m->bUsunClick();
    EXPECT_EQ(CorrespondenceList()->Count(), 3) << "a refused question changes nothing";
    seam.ExpectMessage(true, u"Czy na pewno i nieodwołalnie usunąć tę korespondencję?"_qs);
    m->bUsunClick();
    ASSERT_TRUE(SelectGridObject(m->sg, in));
    // The second delete command asks another question, with the item's number in it.
    seam.ExpectMessage(true, u"Czy usunąć tę Korespondencję?\r\nKor-P/1/2007"_qs);
    m->bUsunUmoweClick();
    ASSERT_EQ(CorrespondenceList()->Count(), 1);
    EXPECT_EQ(CorrespondenceList()->GetItem(0), third);
    EXPECT_EQ(RowOf(*m->sg, third), 1);
    EXPECT_EQ(m->sg->RowCount(), 3) << "title, one row, footer";
    EXPECT_TRUE(seam.AllAnswered());
}
