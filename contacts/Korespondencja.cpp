/*
 * Stores, describes, filters and prints the items of a correspondence journal. An item's plain
 * fields live in its base's big block, while the two party records are written after that block.
 * StartCorrespondenceLists fills the function-local list and text lists, and
 * FreeCorrespondenceLists empties them, so CorrespondenceList gives nullptr outside that span.
 * Filtering and choosing walk this list and build rows that carry raw pointers to its items. A
 * choice is remembered in one shared pointer, which is checked against the list whenever
 * CurrentCorrespondence reads it. The accessors return plain text, and escaping is done where that
 * text enters markup.
 */
#include "contacts/Korespondencja.h"

#include "core/DateTimeFormat.h"
#include "core/Options.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/DocumentNumbers.h"
#include "data/ClassRegistry.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "data/RetiredObjects.h"
#include "printing/DeklaracjeHtml.h"
#include "documents/LetterPrint.h"
#include "app/TablePrint.h"
#include "ui/PickDialog.h"

#include <QPointer>

#include <memory>
#include <vector>

VQX_DEFINE_CLASS(TKorespondencja, tVqxBigItem)

namespace {

// Returns the holder itself and not just the list, so that the start routine can fill it and the
// free routine can reset it. It is empty until the first fill.
std::unique_ptr<tVqxList> &correspondence()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

std::vector<std::unique_ptr<TVqxStringList>> &textLists()
{
    static std::vector<std::unique_ptr<TVqxStringList>> lists;
    return lists;
}

// A reference to the one shared slot: the registration below, the setter and the cleanup must all
// work on the same variable. Being local to the function, it is ready even when used during static
// initialisation.
TKorespondencja *&current()
{
    static TKorespondencja *item = nullptr;
    return item;
}

// The current letter is kept for the run: one its list gave up is let go of.
[[maybe_unused]] const bool letterHolderRegistered = [] {
    LetGoWhenRetired(current());
    return true;
}();

QString Esc(const QString &text) { return EscapeMarkup(text); }

// Data text for print markup: escaped, its line breaks kept as "<br>".
QString EscLines(const QString &text)
{
    // Escaping comes first, otherwise the inserted "<br>" tags would be escaped too. The pair
    // "\r\n" is replaced before the lone "\n", so "a\r\nb" gives "a<br>b" with no stray "\r" left
    // behind.
    QString s = EscapeMarkup(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.replace(u'\n', QStringLiteral("<br>"));
    return s;
}

// A short field of the cover sheet: padded to 20, or 20 underscores.
QString Padded(const QString &text) { return Esc(PadOrUnderline(20, text)); }

// A table cell: escaped, and '|' would split the row.
QString Cell(const QString &text)
{
    QString s = Esc(text);
    // Rows are joined with '|', so a value such as "A|B" would take two columns; it is shown as
    // "A/B".
    s.replace(u'|', u'/');
    return s;
}

} // namespace

// The read order must match SaveToStream: base block, issuing firm, correspondent. Swapping two
// reads would put one party's data into the other or lose the position in the stream.
void TKorespondencja::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    ReadDane(Firma, stream);
    ReadDane(Korespondent, stream);
    // Older versions kept urgency in two other flags.
    for (S old : {bStaraPilna1, bStaraPilna2})
        if (GetBBool(old)) {
            m_b.Bool[size_t(SlotNumber(bPilna))] = 1;
            // The old flag is cleared once it has been moved. If it stayed set, an item whose
            // urgency was later switched off and saved would come back as urgent at the next load.
            m_b.Bool[size_t(SlotNumber(old))] = 0;
        }
}

void TKorespondencja::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteDane(Firma, stream);
    WriteDane(Korespondent, stream);
}

void TKorespondencja::CopyDataFrom(const tVqxObject *other)
{
    tVqxBigItem::CopyDataFrom(other);
    // The party records lie outside the base's block and are copied here. A source of another
    // class fails the cast and leaves both parties as they were.
    if (auto *source = dynamic_cast<const TKorespondencja *>(other)) {
        Firma = source->Firma;
        Korespondent = source->Korespondent;
    }
}

void TKorespondencja::GetStdDane(TvqxStdDane &dane) const
{
    // Starts from an empty record, so nothing the caller had in it survives in the fields not set
    // below.
    dane = TvqxStdDane();
    dane.Dane = Korespondent;
    dane.Data = DrawnUpDate();
    dane.Numer = Number();
    dane.Kwota = Amount();
    dane.Tytul = Regarding();
    dane.Dokument = CorrespondenceKindText(*this);
}

bool TKorespondencja::OtherChannel() const
{
    for (S channel : Channels)
        if (GetBBool(channel))
            return false;
    return true;
}

QString TKorespondencja::OpisHtmlDoListy() const
{
    QStringList who;
    for (const QString &part : {DaneDisplayName(Korespondent), Korespondent.Miasto})
        if (!part.isEmpty())
            who << Esc(TruncateWithEllipsis(20, part));
    return Esc(CorrespondenceKindText(*this)) + QStringLiteral(" nr ") + Esc(Number()) + QStringLiteral("<br>") +
           Esc(Place()) + QStringLiteral(", dnia ") + FormatDateShort(DrawnUpDate()) +
           QStringLiteral(", wysłano ") + FormatDateShort(SentDate()) + QStringLiteral(u", wpłynęło ") +
           FormatDateShort(ReceivedDate()) + QStringLiteral("<br>") + who.join(QStringLiteral(", ")) +
           QStringLiteral("<br>dotyczy: ") + Esc(TruncateWithEllipsis(30, Content()));
}

QString CorrespondenceKindText(const TKorespondencja &item)
{
    // The order must match Channels, since one index serves both arrays. The first set flag wins,
    // so an item marked both as fax and as parcel reads "faks".
    static const char16_t *const words[] = {u"list", u"faks", u"e-mail", u"paczka", u"kurierska"};
    QString word = QStringLiteral("inna");
    for (int i = 0; i < 5; ++i)
        if (item.GetBBool(TKorespondencja::Channels[size_t(i)])) {
            word = QString::fromUtf16(words[i]);
            break;
        }
    // Incoming is tested before outgoing, so it wins if both marks are set. The stem has no ending
    // yet, because that depends on the gender of the channel word.
    const QString stem = item.Incoming()   ? QStringLiteral(u"przychodząc")
                         : item.Outgoing() ? QStringLiteral(u"wychodząc")
                                           : QStringLiteral(u"wewnętrzn");
    // Words ending in 'a' are feminine and take "a", the others take "y": "paczka" with
    // "wychodząc" gives "paczka wychodząca", while "list" gives "list wychodzący".
    return word + u' ' + stem + (word.endsWith(u'a') ? u'a' : u'y');
}

QString CorrespondenceArrows(const TKorespondencja &item)
{
    if (item.Incoming())
        return QStringLiteral(u"«–");
    if (item.Outgoing())
        return QStringLiteral(u"–»");
    return QStringLiteral(u"––");
}

QString CorrespondenceLetterBody(const TKorespondencja &item)
{
    return FormatSafe(u"dotyczy: <b>%s</b><br><br>%s",
                      {Esc(item.Regarding()), Esc(item.Content())});
}

// Collects the parts of the sheet as markup strings, places them in the caption areas of a table
// printout and leaves the rest to PrintTable, whose result is returned. The table body is used
// just for the handling data, and stays empty for an item that needs no handling.
bool TKorespondencja::PrintCoverSheet()
{
    const bool out = Outgoing();
    const QString title = FormatSafe(
        u"<titlefont>Arkusz przewodni<br><textfont>Rodzaj: <b>%s</b><br>numer: <b>%s</b><br><br><opisfont>dotyczy:"
        u"<textfont> <b>%s</b><br><opisfont>grupa:<textfont> <b>%s</b><textfont>      <opisfont>kategoria:"
        u"<textfont> <b>%s</b><textfont>",
        {Esc(CorrespondenceKindText(*this)), Esc(Number()), Esc(Regarding()), Padded(Group()),
         Esc(Category())});
    QString left = FormatSafe(u"<opisfont>data i miejsce sporządzenia:<br><textfont>%s, %s<br>",
                              {FormatDateShort(DrawnUpDate()), Padded(Place())});
    // An incoming item names the correspondent as sender. Outgoing and internal items name the
    // person from the stored firm record instead.
    if (Incoming())
        left += FormatSafe(u"<opisfont>nadawca:<br><textfont>%s<br>", {DaneAddressBlockHtml(Korespondent)});
    else
        left += FormatSafe(u"<opisfont>sporządzający:<br><textfont>%s<br>", {Esc(DanePersonName(Firma))});

    QString right;
    // The banner is for items still waiting: an urgent item already handled loses it, though the
    // "pilna" checkbox at the bottom stays ticked.
    if (Urgent() && !Handled())
        right += QStringLiteral("<right><titlefont>pilne<textfont><br><left>");
    if (Complaint())
        right += QStringLiteral("<right><titlefont>reklamacja<textfont><br><left>");
    if (Official())
        right += QStringLiteral(u"<right><titlefont>urzędowe<textfont><br><left>");

    QString dispatch = FormatSafe(
        u"<opisfont>data nadania: <textfont> %s<br><opisfont>urząd nadania: <textfont> %s<br><opisfont>numer "
        u"nadania: <textfont> %s<br>",
        {Padded(FormatDateShort(SentDate())), Padded(PostOffice()), Padded(RegisteredLabel())});
    const Money fee = Fee(), cod = CodAmount();
    // An outgoing item gets the fee lines even when both amounts are zero. Others get them once
    // either amount is above zero: an internal item with no fee and a cash on delivery of 25 shows
    // both lines.
    if (out || fee > Money() || cod > Money())
        dispatch += FormatSafe(u"<opisfont>opłata: <textfont>%s<br><opisfont>pobranie: <textfont>%s<br>",
                               {Padded(MoneyTextOrEmpty(fee)), Padded(MoneyTextOrEmpty(cod))});
    // For an outgoing item the postal data goes left, which leaves the right side for the
    // recipient's address. For the others it goes right, under the banners, and no recipient is
    // printed.
    if (out) {
        left += dispatch;
        right += FormatSafe(u"<opisfont>odbiorca:<br><textfont>%s<br>", {DaneAddressBlockHtml(Korespondent)});
    } else {
        right += dispatch;
    }

    QStringList rows;
    if (ToHandle()) {
        left += QStringLiteral(u"<br>do załatwienia:");
        // The first row is the column header, as s.Header is set below. Its five captions must
        // keep the order and number of the values in the next row.
        rows << QStringLiteral(u"termin załatwienia|osoba odpowiedzialna|data załatwienia|odpowiedź numer|sposób "
                               u"załatwienia");
        // Free text passes through Cell so it can't add columns. The "<br>" and the checkbox marks
        // are appended after it, because escaping would turn them into visible text.
        rows << FormatSafe(u"%s|%s|%s|%s|%s",
                           {FormatDateShort(Deadline()), Cell(Responsible()),
                            FormatDateShort(HandledDate()), Cell(ReplyNumber()),
                            Cell(Resolution()) + QStringLiteral("<br>") +
                                CheckboxMark(QStringLiteral("pozytywnie"), Positive()) + u' ' +
                                CheckboxMark(QStringLiteral("negatywnie"), Negative())});
    }

    TTableSettings s;
    s.Header = true;
    s.Footer = false;
    s.TitleOnPage1 = true;
    s.TopText = title;
    s.BottomText = FormatSafe(u"<br><opisfont>treść korespondencji:<textfont><br>%s<br>",
                              {EscLines(Content().left(250))});
    s.TopLeftCaption = left;
    s.TopRightCaption = right;
    s.BottomLeftCaption = QStringLiteral("<br>") + CheckboxMark(QStringLiteral("pilna"), Urgent());
    s.BottomRightCaption =
        FormatSafe(u"<opisfont>komentarz:<textfont><br>%s<br>", {EscLines(Comment())});
    s.RuleAboveCaptions = true;
    s.RuleBelowCaptions = true;
    s.AutosizeColumn = 4;
    return PrintTable(this, TPrintKind::ArkuszPrzewodni, rows, QStringLiteral("Ark przew ") + Number(), s);
}

bool TKorespondencja::PrintCorrespondenceLetter()
{
    // The envelope window shows whoever receives the letter: the firm for an incoming item, the
    // correspondent for an outgoing or internal one. The other party is printed as sender.
    const bool incoming = Incoming();
    const TDane &window = incoming ? Firma : Korespondent;
    const TDane &sender = incoming ? Korespondent : Firma;
    return PrintLetterEx(window, QStringLiteral("Korespodencja"), CorrespondenceLetterBody(*this),
                         QStringLiteral("nadawca:<br>") + DaneAddressBlockHtml(sender), Esc(Number()));
}

// Each set criterion can only reject, so an empty filter accepts every item. Some combinations
// accept none: the internal box with either direction box, or handled together with still to be
// handled.
bool CorrespondenceMatches(const TKorespondencja &k, const TKorespondencjaFilter &f)
{
    if (f.Przychodzace && !k.Incoming())
        return false;
    if (f.Wychodzace && !k.Outgoing())
        return false;
    if (f.Wewnetrzne && !k.Internal())
        return false;
    if (f.Pilne && !k.Urgent())
        return false;
    if (f.Urzedowe && !k.Official())
        return false;
    if (f.Zalatwione && !k.Handled())
        return false;
    if (f.DoZalatwienia &&
        (!k.ToHandle() || k.Handled()))
        return false;
    if (f.Inne && !k.OtherChannel())
        return false;
    const auto contains = [](const QString &filter, const QString &text) {
        return filter.isEmpty() || TextContains(filter, text);
    };
    if (!contains(f.Numer, k.Number()) || !contains(f.Odpowiedzialny, k.Responsible()) ||
        !contains(f.Tresc, k.Content()) ||
        !contains(f.Dotyczy, k.Regarding()) ||
        !contains(f.Kategoria, k.Category()) ||
        !contains(f.Grupa, k.Group()))
        return false;
    // The party is searched as one row of text, so the word may stand in any field that row holds.
    // The empty test comes first and spares building the row for every item.
    if (!f.Kto.isEmpty() && !TextContains(f.Kto, DaneToTabRow(k.Korespondent)))
        return false;
    const TDateTime written = k.DrawnUpDate();
    // Both limits are inclusive. An item with a zero date fails any positive Od, but passes when
    // only a positive Do is set.
    if (f.Od != 0 && written < f.Od)
        return false;
    if (f.Do != 0 && written > f.Do)
        return false;
    return true;
}

int FilterCorrespondence(TStringsWithObjects &result, const TKorespondencjaFilter &filter, bool withTexts)
{
    result.clear();
    tVqxList *list = CorrespondenceList();
    if (!list)
        return 0;
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i) {
        // Items of another class are skipped by the cast. The rows hold plain pointers, so they
        // must not be used after an item has been freed.
        auto *k = dynamic_cast<TKorespondencja *>(list->GetItem(i));
        if (k && CorrespondenceMatches(*k, filter))
            result.append({withTexts ? k->OpisHtmlDoListy() : QString(), k});
    }
    return int(result.size());
}

tVqxList *CorrespondenceList() { return correspondence().get(); }

TKorespondencja *CurrentCorrespondence()
{
    TKorespondencja *k = current();
    // The remembered item may have left the list since it was chosen. It is then forgotten for
    // good: later calls give nullptr until another item is set.
    if (k && (!CorrespondenceList() || CorrespondenceList()->IndexOf(k) < 0))
        current() = nullptr;
    return current();
}

void SetCurrentCorrespondence(TKorespondencja *item) { current() = item; }

TKorespondencja *ChooseCorrespondence(const QString &caption)
{
    TStringsWithObjects entries;
    if (tVqxList *list = CorrespondenceList())
        for (qsizetype i = 0; i < list->Count(); ++i)
            if (auto *k = dynamic_cast<TKorespondencja *>(list->GetItem(i)))
                entries.append({k->OpisHtmlDoListy() + QStringLiteral("<hr>"), k});
    const int index = PickIndex(entries, caption, QStringLiteral(u"Wybierz korespondencję"), 0);
    // Covers a cancelled dialog and an empty or missing list alike, as no index is valid then.
    // RaiseError has to leave the function here, because the index is used right after.
    if (index < 0 || index >= entries.size())
        RaiseError(QStringLiteral(u"Nie wybrałeś korespondencji"));
    // The cast needs no check, since the loop above adds nothing but TKorespondencja objects.
    auto *chosen = static_cast<TKorespondencja *>(entries.at(index).Object);
    SetCurrentCorrespondence(chosen);
    return chosen;
}

const QStringList &CorrespondenceTextListNames()
{
    // The stored files carry these names, misspellings included.
    static const QStringList names = {
        QStringLiteral("Korespodenja-Miejsce sporzadzenia.dat"), QStringLiteral("Korespodencja-Urzad nadania.dat"),
        QStringLiteral("Korespodencja-Dotyczy.dat"),            QStringLiteral("Korespodencja-Grupa.dat"),
        QStringLiteral("Korespodencja-Kategoria.dat"),          QStringLiteral("Korespodencja-Osoba odpowiedzialna.dat"),
        QStringLiteral("Korespodencja-Sposob zalatwienia.dat"),
    };
    return names;
}

void RegisterCorrespondenceClasses() { RegisterStreamClass(TKorespondencja::Class, 4173); }

void StartCorrespondenceLists()
{
    RegisterCorrespondenceClasses();
    // Existing lists are kept, so a repeated call neither replaces the journal nor doubles the
    // text lists.
    if (!correspondence())
        correspondence() = tVqxList::CreateForKind(28);
    RegisterKindNumbering(28, &TOpcje::NumerKorIn);
    RegisterKindNumbering(28, &TOpcje::NumerKorOut);
    if (textLists().empty())
        for (const QString &name : CorrespondenceTextListNames())
            textLists().push_back(std::make_unique<TVqxStringList>(name, true, true));
}

void FreeCorrespondenceLists()
{
    // The pointer goes first, so it never refers to an item of a list already destroyed. Emptying
    // both holders also lets StartCorrespondenceLists build them anew.
    current() = nullptr;
    textLists().clear();
    correspondence().reset();
}
