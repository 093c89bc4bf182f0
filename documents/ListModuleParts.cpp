/*
 * Supplies the parts shared by the windows that list documents: command labels and menu items,
 * filter controls, cached date texts, the details panel, and the moving of entries between two
 * lists. Commands run guarded and the changed data is committed after them. A move holds both
 * lists locked, saves the target before the source and restores both lists when the target could
 * not be saved. The small functions at the end pass a document on to the printing and form
 * services, for the command tables to use.
 */
#include "documents/ListModuleParts.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/Services.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentLists.h"
#include "documents/ListModuleMenu.h"
#include "documents/Faktura.h"
#include "shell/GridService.h"
#include "documents/TowaryItem.h"
#include "shell/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

#include <unordered_set>
#include <vector>

namespace {

// A command of a list module runs guarded (an error is shown, the form
// stays), then what it changed is saved.
void RunCommandSaved(const std::function<void()> &command)
{
    // An error is dealt with inside the first guarded call, which is why the commit below is still
    // reached.
    GuardedCall(command);
    // Whatever the command did (a deletion after its question, a change
    // made in place) is on disk when it ends, also when it failed half-way.
    GuardedCall([] { CommitChangedData(); });
}

} // namespace

// The label belongs to the panel as its parent, so callers use the returned pointer without
// deleting it. The click goes through RunCommandSaved, so a command needs no saving of its own.
TvqxClickableLabel *AddCommandLabel(QWidget *panel, const char *name, const QString &caption, TVqxGlyphType glyph,
                                    TAlign align, std::function<void()> click)
{
    auto *label = new TvqxClickableLabel(panel);
    label->setObjectName(QString::fromLatin1(name));
    label->SetTextAndGlyph(caption, glyph);
    SetAlign(label, align);
    label->SetOnClick([click = std::move(click)] { RunCommandSaved(click); });
    return label;
}

QAction *AddCommandItem(QMenu *menu, const char *name, const QString &caption, std::function<void()> click)
{
    QAction *a = menu->addAction(caption);
    // The object name is the item name of the command table, which lets the action be found by the
    // same name that runs it.
    a->setObjectName(QString::fromLatin1(name));
    // The menu is the context of the connection, so the handler goes away with the menu.
    QObject::connect(a, &QAction::triggered, menu, [click = std::move(click)] { RunCommandSaved(click); });
    return a;
}

QCheckBox *AddFilterBox(QWidget *panel, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, panel);
    box->setObjectName(QString::fromLatin1(name));
    // The state is set before the caller can connect anything, so the starting value does not set
    // off a refresh.
    box->setChecked(checked);
    SetAlign(box, alLeft);
    return box;
}

QLineEdit *AddFilterEdit(QWidget *panel, const char *name, const QString &placeholder, std::function<void()> refresh)
{
    auto *edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    edit->setFixedWidth(130);
    // Enter runs the filter instead of moving on to the next control.
    edit->setProperty("KeepsEnter", true);
    SetAlign(edit, alLeft);
    // The filter runs on Enter, not on typing. It is guarded but not followed by a commit, because
    // filtering is not a command that changes data.
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [refresh = std::move(refresh)] { GuardedCall(refresh); });
    return edit;
}

void SetGridRowLines(TVqxGrid *grid, int lines)
{
    // The 6 is spare height for the whole row: with a line spacing of 15, two lines give 15 * 2 +
    // 6 = 36.
    grid->SetDefaultRowHeight(grid->fontMetrics().lineSpacing() * lines + 6);
}

// ---- dates of a listing ----------------------------------------------------------

void TListingDates::Start()
{
    // To be called before a listing is filled. It fixes the day that the rows are compared with,
    // so a listing that runs past midnight stays consistent, and it drops the texts of the
    // previous run.
    m_texts.clear();
    m_today = Today();
}

QString TListingDates::Short(double date)
{
    // Listings repeat the same dates, so a text is formatted once and then looked up. The key is
    // the exact number, which means that two times on one day take two entries.
    auto it = m_texts.constFind(date);
    if (it == m_texts.constEnd())
        it = m_texts.insert(date, FormatDateShort(date));
    return it.value();
}

QString TListingDates::Due(double date) const { return DueDateHtml(date, m_today); }

QString TListingDates::PastRed(double date)
{
    const QString text = Short(date);
    // An unset date (0) is not overdue, and neither is today. The time of day is dropped first, so
    // a date from this morning stays in the normal colour while yesterday 23:59 turns red.
    if (date > 0 && DateOnly(date) < m_today)
        return QStringLiteral("<font color=\"#A61A32\">") + text + QStringLiteral("</font>");
    return text;
}

// ---- details ----------------------------------------------------------------------

namespace {

QString Escaped(const QString &text) { return EscapeMarkup(text); }

} // namespace

// Builds the panel once; Show then fills the labels for one document after another. The grid holds
// three pairs of caption and value columns, starting at columns 0, 2 and 4.
void TFakturaDetails::Build(TvqxPanel *panel, bool withCurrency)
{
    m_panel = panel;
    auto *host = new QWidget(panel);
    SetAlign(host, alLeft);
    host->setMinimumWidth(640);
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    int row = 0, column = 0;
    // The helper reads and advances row through a reference, so setting row and column between the
    // calls is what starts the next pair of columns.
    const auto add = [&](const char *name, const QString &caption) {
        auto *title = new QLabel(caption, host);
        title->setStyleSheet(QStringLiteral("color: #606060"));
        grid->addWidget(title, row, column);
        auto *value = new TvqxClickableLabel(host);
        value->setObjectName(QString::fromLatin1(name));
        value->setMinimumWidth(150);
        grid->addWidget(value, row, column + 1);
        ++row;
        return value;
    };
    lbRodzajDokumentu = add("lbRodzajDokumentu", QStringLiteral("Dokument:"));
    lbNumer = add("lbNumer", QStringLiteral("Numer:"));
    // Without a currency the label is not created and no row is left empty for it; Show tests the
    // pointer for that reason.
    if (withCurrency)
        lbWaluta = add("lbWaluta", QStringLiteral("Waluta:"));
    lbFormaPlatnosci = add("lbFormaPlatnosci", QStringLiteral(u"Forma płatności:"));
    lbTerminPlatnosci = add("lbTerminPlatnosci", QStringLiteral(u"Termin płatności:"));
    lbDataZaplaty = add("lbDataZaplaty", QStringLiteral(u"Data zapłaty:"));
    row = 0;
    column = 2;
    lbDataWystawienia = add("lbDataWystawienia", QStringLiteral("Data wystawienia:"));
    lbDataSprzedazy = add("lbDataSprzedazy", QStringLiteral(u"Data sprzedaży:"));
    lbDataDostawy = add("lbDataDostawy", QStringLiteral("Data dostawy:"));
    lbFirma = add("lbFirma", QStringLiteral("Firma:"));
    lbAdres = add("lbAdres", QStringLiteral("Adres:"));
    // The second address line has no caption, as it continues the one above.
    lbAdres2 = add("lbAdres2", QString());
    row = 0;
    column = 4;
    lbNIP = add("lbNIP", QStringLiteral("NIP:"));
    lbTelefon = add("lbTelefon", QStringLiteral("Telefon:"));
    lbKomorka = add("lbKomorka", QStringLiteral(u"Komórka:"));
    lbFaks = add("lbFaks", QStringLiteral("Faks:"));
    lbEmail = add("lbEmail", QStringLiteral("E-mail:"));
    // The handler keeps a pointer to this object, which therefore has to live as long as the label
    // can be clicked.
    lbEmail->SetOnClick([this] { GuardedCall([this] { lbEmailClick(); }); });
    // The last value column takes the spare width, and row 6, just below the six used rows, takes
    // the spare height, which keeps the labels packed at the top left.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(6, 1);

    lbTowary = new TvqxHTMListbox(panel);
    lbTowary->setObjectName(QStringLiteral("lbTowary"));
    SetAlign(lbTowary, alClient);
    // The height is taken from the grid's size hint, so this must follow the adding of all rows.
    panel->setFixedHeight(grid->sizeHint().height() + 8);
}

// Expects Build to have run. Texts of the data are escaped before they reach the labels, because
// the captions are read as markup.
void TFakturaDetails::Show(const TCustomFaktura &d)
{
    lbRodzajDokumentu->SetCaption(Escaped(d.GetKindName()));
    lbNumer->SetCaption(QStringLiteral("<b>") + Escaped(d.GetStr(0)) + QStringLiteral("</b>"));
    if (lbWaluta) {
        const int currency = d.GetInt(1);
        if (currency != 0 && d.GetCurr(6) != Money())
            lbWaluta->SetCaption(
                Escaped(QStringLiteral("%1, kurs %2").arg(CurrencyDefinition(currency).Kod, CurrToStrShort(d.GetCurr(6)))));
        else
            lbWaluta->SetCaption(QStringLiteral(u"PLN: polski złoty"));
        lbWaluta->setToolTip(d.GetStr(5));
    }
    lbDataWystawienia->SetCaption(FormatDateLong(d.GetDate(0)));
    // With this flag set the sale date stands for a whole month, so the month and year are shown
    // without a day.
    lbDataSprzedazy->SetCaption(d.GetBool(5) ? FormatDateTime(u"mmmm yyyy", d.GetDate(1))
                                             : FormatDateLong(d.GetDate(1)));
    lbDataDostawy->SetCaption(FormatDateLong(d.GetDate(6)));
    lbTerminPlatnosci->SetCaption(FormatDateLong(d.GetDate(2)));
    lbFormaPlatnosci->SetCaption(Escaped(d.GetStr(2)));
    lbDataZaplaty->SetCaption(FormatDateLong(d.GetDate(3)));
    const TDane &k = d.DaneKontrahenta;
    lbFirma->SetCaption(QStringLiteral("<b>") + Escaped(k.Nazwa) + QStringLiteral("</b>"));
    lbAdres->SetCaption(Escaped(k.Adres));
    lbAdres2->SetCaption(Escaped(k.Kod + QLatin1Char(' ') + k.Miasto));
    lbNIP->SetCaption(Escaped(k.NIP));
    lbTelefon->SetCaption(Escaped(k.Telefon));
    lbKomorka->SetCaption(Escaped(k.Komorka));
    lbFaks->SetCaption(Escaped(k.Faks));
    // The address is kept unescaped for the mail link; the label's own caption would carry the
    // escapes.
    m_email = k.Email;
    lbEmail->SetCaption(Escaped(k.Email));
    // The box is used again for the next document, so the old lines are cleared before the new
    // ones are added.
    lbTowary->Clear();
    for (qsizetype i = 0; i < d.LineCount(); ++i)
        if (TTowaryItem *line = d.Line(i))
            lbTowary->Add(Escaped(line->GetKrotkaNazwa()), line);
}

void TFakturaDetails::GridClick(TVqxGrid *grid, tVqxList *list, bool on)
{
    ExpandCurrentGridRow(grid);
    auto *d = dynamic_cast<TCustomFaktura *>(GridSelectedObject(grid));
    // The list's current entry follows the selection even when the panel is switched off.
    if (d)
        list->SetCurrent(d);
    // The panel hides when nothing is selected or the selected object is not an invoice, so it
    // does not keep showing the previous document.
    m_panel->setVisible(on && d);
    if (d && on)
        Show(*d);
}

void TFakturaDetails::lbEmailClick()
{
    // A click on an empty or malformed address does nothing.
    if (IsValidEmail(m_email))
        OpenUrl(QStringLiteral("mailto:") + m_email);
}

// The result says whether the anchor was a plain number, not whether a message appeared. "abc"
// gives false, so the caller can try another meaning; "99" in a list of ten gives true and shows
// nothing.
bool ShowDocumentAtAnchor(tVqxList *list, const QString &anchor)
{
    bool number = false;
    const qsizetype index = anchor.toLongLong(&number);
    if (!number)
        return false;
    if (!list || index < 0 || index >= list->Count())
        return true;
    if (auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(index)))
        UiHooks().MessageDialog(d->GetTitle() + QStringLiteral("\r\n") + d->GetLinesText());
    return true;
}

TCustomFaktura *FakturaOrError(tVqxObject *object, const QString &error)
{
    // Null and objects of another class fail the cast alike and raise the caller's text.
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        RaiseError(error);
    return d;
}

QString NumberKindCell(const TCustomFaktura &d)
{
    const QString number = EscapeMarkup(d.GetStr(0));
    const QString kind = EscapeMarkup(d.GetKindName());
    // With this flag the number and the kind are both in italics; otherwise the number alone is
    // bold. The '%' operators join the pieces in a single allocation, which counts when many rows
    // are drawn.
    if (d.GetExtFlag(5))
        return u"<p align=\"alRight\"></><i>" % number % u"<br>" % kind % u"</i>";
    return u"<p align=\"alRight\"></><b>" % number % u"</b><br>" % kind;
}

bool MoveFakturaSaved(TCustomFaktura *d, tVqxList *from, tVqxList *to)
{
    to->Relock();
    from->Relock();
    // The position is noted before the removal, so that a failed save puts the document back where
    // it was.
    const qsizetype index = from->IndexOf(d);
    // Remove hands over ownership, and the pointer holds the document until the other list takes
    // it.
    std::unique_ptr<TVqxPersistent> taken = from->Remove(d);
    to->Add(taken.release());
    // The target is saved while the source's file still holds the document. An interruption
    // between the two saves leaves it in both files rather than in none.
    if (!to->Save()) {
        std::unique_ptr<TVqxPersistent> back = to->Remove(d);
        from->Insert(index, back.release());
        to->Unlock();
        return false;
    }
    from->Save();
    to->Unlock();
    from->Relock();
    return true;
}

namespace {

// Rebuilt whole: taking many entries out one by one costs a search each.
void RefillList(tVqxList *list, const std::vector<TVqxPersistent *> &items)
{
    // The entries added next may be the very ones just cleared, so ClearQuiet has to let go of
    // them without destroying them.
    list->ClearQuiet();
    for (TVqxPersistent *item : items)
        list->AddRaw(item);
}

} // namespace

TFakturyTransfer TransferFaktury(const QList<TCustomFaktura *> &documents, tVqxList *from, tVqxList *to)
{
    // Just a change of pointer type; the locking and saving are left to the caller, as in
    // TransferItems.
    return TransferItems(QList<TVqxPersistent *>(documents.begin(), documents.end()), from, to);
}

TFakturyTransfer TransferItems(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to)
{
    // A set makes the test of an entry independent of how many are moved, so the work grows with
    // the length of the list and not with the product of the two. Duplicates in the request
    // collapse here.
    const std::unordered_set<const TVqxPersistent *> moving(items.begin(), items.end());
    TFakturyTransfer transfer;
    // The length of the target and the full order of the source are recorded before anything
    // changes; they are all that UndoTransferFaktury has to work from.
    transfer.ToBefore = to->RawCount();
    const qsizetype count = from->RawCount();
    transfer.FromBefore.reserve(size_t(count));
    std::vector<TVqxPersistent *> kept, moved;
    kept.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        TVqxPersistent *item = from->RawItem(i);
        transfer.FromBefore.push_back(item);
        (moving.count(item) ? moved : kept).push_back(item);
    }
    RefillList(from, kept);
    for (TVqxPersistent *item : moved)
        to->AddRaw(item);
    from->MarkModified();
    to->MarkModified();
    return transfer;
}

void UndoTransferFaktury(const TFakturyTransfer &transfer, tVqxList *from, tVqxList *to)
{
    std::vector<TVqxPersistent *> archive;
    archive.reserve(size_t(transfer.ToBefore));
    // The moved entries were appended, so the first ToBefore places are the old content: with 3
    // entries before and 2 moved, places 0 to 2 are kept. This holds as long as nothing has
    // sorted, added to or shortened the target since the transfer.
    for (qsizetype i = 0; i < transfer.ToBefore; ++i)
        archive.push_back(to->RawItem(i));
    RefillList(to, archive);
    RefillList(from, transfer.FromBefore);
}

bool MoveFakturySaved(const QList<TCustomFaktura *> &documents, tVqxList *from, tVqxList *to)
{
    return MoveItemsSaved(QList<TVqxPersistent *>(documents.begin(), documents.end()), from, to);
}

// Keeps a list locked for the life of the object; a null list is accepted and makes both ends do
// nothing.
TListHeld::TListHeld(tVqxList *list) : m_list(list)
{
    if (m_list)
        m_list->Relock();
}

TListHeld::~TListHeld()
{
    // Saving can fail, and an exception leaving a destructor would end the program, so the error
    // is handled here.
    if (m_list)
        GuardedCall([this] { m_list->SaveAndUnlock(); });
}

tVqxList &InvoicesListOrError()
{
    tVqxList *list = InvoicesList();
    if (!list)
        RaiseServiceUnavailable(u"lista faktur");
    return *list;
}

bool MoveItemsSaved(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to)
{
    to->Relock();
    from->Relock();
    // The transfer runs under both locks, so the record it returns still fits the lists if it has
    // to be undone.
    const TFakturyTransfer transfer = TransferItems(items, from, to);
    bool saved = false;
    try {
        saved = to->Save();
    } catch (...) {
        // No entry may be left only in a list whose file did not take it.
        UndoTransferFaktury(transfer, from, to);
        to->Unlock();
        from->Unlock();
        throw;
    }
    // The source is written only after the target has its entries on disk. A refused save takes
    // the other branch and restores both lists in memory, with the source's file untouched.
    if (saved)
        from->Save();
    else
        UndoTransferFaktury(transfer, from, to);
    to->Unlock();
    from->Unlock();
    return saved;
}

bool DeleteFakturaAsking(tVqxList *list, TCustomFaktura *d)
{
    return DeleteDocumentAsked(list, d, QStringLiteral(u"Czy usunąć tę fakturę?\r\n") + d->GetTitle());
}

// ---- The command tables of the list modules ----------------------------------------


void RaiseUnknownModuleCommand(const QString &itemName)
{
    RaiseInternalError(QStringLiteral("3048"), QStringLiteral(u"Nieznane polecenie: ") + itemName);
}

std::function<void(TCustomFaktura &)> InvoiceLetterFor(int letter)
{
    // The letter number is copied into the function, which can therefore be stored in a command
    // table and run much later.
    return [letter](TCustomFaktura &d) { Services().InvoiceLetter(&d, letter); };
}

// One copy, with no body text and no extra line above the address.
void PrintAddressPageOf(TCustomFaktura &document) { Services().PrintAddressPage(&document, 1, QString(), QString()); }

bool ShowAddressPageFormFor(TCustomFaktura &document)
{
    // The answer is passed on because the menu command refreshes the list only when it is true.
    return Services().ShowAddressPageForm(document.DaneKontrahenta);
}

// Passes a pointer to the document's own contractor data, not a copy, so the document must stay
// alive during the call.
void ShowEnvelopeFormFor(TCustomFaktura &document) { Services().ShowEnvelopeForm(&document.DaneKontrahenta); }

// Null tells the service that there is no party to start from.
void ShowNewEnvelopeForm() { Services().ShowEnvelopeForm(nullptr); }
