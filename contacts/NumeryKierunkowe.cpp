/*
 * Loads, searches and edits a list of telephone area codes. The list is one shared object: the
 * first caller creates it and, when its data file does not exist, fills it from a text built into
 * the program. That text and a file picked by the user pass through the same parser and the same
 * replace step before the list is saved. The window shows a search result made of the list's own
 * entries, so that result has to be emptied before the list's content is replaced.
 */
#include "contacts/NumeryKierunkowe.h"

#include "contacts/UrzedySkarbowe.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "platform/ProgramFolder.h"
#include "data/ClassRegistry.h"
#include "data/VqxList.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/Cp1250Input.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

VQX_DEFINE_CLASS(TNumerKierunkowy, tVqxMikroSlownikItem)

namespace {

// The one holder of the list for the whole process. It starts empty; after
// FreeNumeryKierunkoweList resets it, the next NumeryKierunkoweList call builds the list again.
std::unique_ptr<tVqxList> &holder()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Hands entries allocated by ParseDiallingCodes to the list in place of its old ones. Both callers
// save the list right after, which is why it is marked as modified here.
void replaceEntries(tVqxList &list, const QList<TNumerKierunkowy *> &entries)
{
    list.Clear();
    for (TNumerKierunkowy *entry : entries)
        list.Add(entry);
    list.MarkModified();
}

} // namespace

void TNumerKierunkowy::SetSgRow(TRowWriter &row, TGridSums &) const
{
    // Column 0 is not written here. The texts are escaped because grid cells take markup.
    row.SetCell(1, EscapeMarkup(Str[0]));
    row.SetCell(2, EscapeMarkup(Place()));
    row.SetCell(3, EscapeMarkup(Area()));
}

QList<TNumerKierunkowy *> ParseDiallingCodes(const QString &text)
{
    QList<TNumerKierunkowy *> entries;
    // The two-character line end stands first in the pattern so that it counts as one break, not
    // two.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // value() gives an empty string past the last field, so a line without tabs has no code
        // and is skipped. The fields Kraków, 12, małopolskie give Str[0] = "12" and Str[1] =
        // "Kraków|małopolskie"; without the third field Str[1] is "Kraków|" and Area() is empty.
        // Repeated codes are kept as separate entries.
        const QString code = fields.value(1).trimmed();
        if (code.isEmpty())
            continue;
        auto *entry = new TNumerKierunkowy;
        entry->Str[0] = code;
        entry->Str[1] = fields.value(0).trimmed() + QLatin1Char('|') + fields.value(2).trimmed();
        entries << entry;
    }
    return entries;
}

tVqxList *NumeryKierunkoweList()
{
    std::unique_ptr<tVqxList> &list = holder();
    if (list)
        return list.get();
    list = tVqxList::CreateForKind(22);
    // Seeding needs a file name with no file behind it; an existing file, even an empty one, is
    // left alone. When the built-in text cannot be opened, the list is returned as it was created.
    if (!list->FileName.isEmpty() && !QFileInfo::exists(list->FileName)) {
        QFile authored(QStringLiteral(":/numery_kierunkowe.txt"));
        if (authored.open(QIODevice::ReadOnly)) {
            replaceEntries(*list, ParseDiallingCodes(QString::fromUtf8(authored.readAll())));
            SaveReferenceList(*list);
        }
    }
    return list.get();
}

void FreeNumeryKierunkoweList() { holder().reset(); }

int FindDiallingCodes(tVqxList &result, const QString &place, const QString &code)
{
    // result receives the list's own entry objects, so it must be cleared before those entries are
    // replaced. A blank criterion is ignored when the other one is given: place "Krak" with an
    // empty code tests the place text alone, while two filled criteria must both match. Since the
    // place is sought in the joined text, an area name finds its towns too.
    result.ClearQuiet();
    if (place.isEmpty() && code.isEmpty())
        return 0;
    tVqxList *list = NumeryKierunkoweList();
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i)
        if (auto *entry = dynamic_cast<TNumerKierunkowy *>(list->RawItem(i));
            entry && (place.isEmpty() || TextContains(place, entry->Str[1])) &&
            (code.isEmpty() || TextContains(code, entry->Str[0])))
            result.Add(entry);
    return int(result.RawCount());
}

TeModulBazaNumerowKierunkowych::TeModulBazaNumerowKierunkowych(QWidget *parent)
    : TVqxForm(parent), m_found(tVqxList::CreateWorkList())
{
    setWindowTitle(QStringLiteral(u"Baza numerów kierunkowych"));
    resize(640, 480);
    auto *pGora = new TvqxPanel(this, alTop);
    eID = new QLineEdit(pGora);
    eID->setObjectName(QStringLiteral("eID"));
    eID->setPlaceholderText(QStringLiteral("Numer kierunkowy"));
    eID->setValidator(new TCp1250Validator(eID));
    eID->setFixedWidth(140);
    SetAlign(eID, alLeft);
    eNazwa = new QLineEdit(pGora);
    eNazwa->setObjectName(QStringLiteral("eNazwa"));
    eNazwa->setPlaceholderText(QStringLiteral(u"Miejscowość lub obszar"));
    eNazwa->setValidator(new TCp1250Validator(eNazwa));
    SetAlign(eNazwa, alClient);
    pGora->setFixedHeight(eNazwa->sizeHint().height() + 4);
    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    ts->SetItems({QStringLiteral("Szukaj")});
    ts->setFixedHeight(22);
    SetAlign(ts, alTop);
    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetCellColorHook([](int row, int col, bool, TGridCellStyle &style) {
        if (row > 0 && col == 1)
            style.Font.setBold(true);
    });
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    sg->SetPopupMenu(pm);
    QAction *save = pm->addAction(QStringLiteral(u"Zapisz bazę"));
    save->setObjectName(QStringLiteral("Zapiszbaz1"));
    ConnectGuarded(save, &QAction::triggered, this, [this] { Zapiszbaz1Click(); });
    QAction *import = pm->addAction(QStringLiteral("Wczytaj z pliku TXT..."));
    import->setObjectName(QStringLiteral("WczytajzbazyKIR1"));
    ConnectGuarded(import, &QAction::triggered, this, [this] { WczytajzbazyKIR1Click(); });
    // The name field searches at each change of its text, the code field on Enter and the tab on a
    // click; whichever fires, Refresh reads both fields.
    ts->SetOnClick([this] { GuardedCall([this] { Refresh(); }); });
    ConnectGuarded(eNazwa, &QLineEdit::textChanged, this, [this] { Refresh(); });
    ConnectGuarded(eID, &QLineEdit::returnPressed, this, [this] { Refresh(); });
}

void TeModulBazaNumerowKierunkowych::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // A window can be shown more than once; the flag limits this automatic fill to the first time.
    if (m_shown)
        return;
    m_shown = true;
    GuardedCall([this] { Refresh(); });
}

void TeModulBazaNumerowKierunkowych::Refresh()
{
    FindDiallingCodes(*m_found, eNazwa->text(), eID->text());
    // Four columns are needed because SetSgRow writes columns 1 to 3 beside the ordinal in column
    // 0.
    sg->SetColCount(4);
    FillGridFromList(sg, m_found.get(), false, nullptr);
    const QStringList titles = {QStringLiteral("Lp."), QStringLiteral("Numer"), QStringLiteral(u"Miejscowość"),
                                QStringLiteral("Obszar")};
    for (int col = 0; col < titles.size(); ++col)
        sg->SetCell(0, col, titles.at(col));
    FitGridColumns(sg, 2, true, true);
}

void TeModulBazaNumerowKierunkowych::Zapiszbaz1Click()
{
    tVqxList *list = NumeryKierunkoweList();
    // Marked although nothing was edited, so that the command asks for a write of an unchanged
    // list as well.
    list->MarkModified();
    SaveReferenceList(*list);
}

void TeModulBazaNumerowKierunkowych::WczytajzbazyKIR1Click()
{
    const QString file = UiHooks().AskOpenFileName(QStringLiteral("Numery kierunkowe"),
                                                   ProgramFolder() + QStringLiteral("*.txt"),
                                                   QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    if (file.isEmpty())
        RaiseUserAbort();
    const QList<TNumerKierunkowy *> entries = ParseDiallingCodes(ReadTextFile(file));
    if (entries.isEmpty())
        RaiseError(QStringLiteral(u"W pliku nie znalazłem żadnych numerów kierunkowych."));
    tVqxList *list = NumeryKierunkoweList();
    // m_found still points at entries of the old content, so it is emptied before they are
    // replaced; the Refresh at the end fills it from the new ones.
    m_found->ClearQuiet();
    replaceEntries(*list, entries);
    SaveReferenceList(*list);
    Refresh();
}

void RegisterNumeryKierunkowe()
{
    RegisterStreamClass(TNumerKierunkowy::Class, 32473);
    RegisterModuleForm(206, FormClassOf<TeModulBazaNumerowKierunkowych>());
}
