/*
 * Offers maintenance of one data list chosen in a combo box: loading, merging, export, password,
 * and the removal of old or duplicate entries. The box and m_lists are filled together by FormShow
 * and share their indexes, and ChosenList turns the box index into a list. The two removals run in
 * a fixed order: right, question, backup, deletion, report. The deleting functions are free
 * functions that know nothing of the form; they collect the entries to keep and have KeepOnly
 * rebuild the list in one go.
 */
#include "shell/ModulBazyDanych.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/CommonObject.h"
#include "data/DataLists.h"
#include "data/VqxList.h"
#include "platform/Clock.h"
#include "platform/SystemInfo.h"
#include "net/BackupArchives.h"
#include "app/CommandRegistry.h"
#include "shell/ModulBazyDanych_DodajzPodobnej.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DialogSeam.h"
#include "ui/HtmlComboBox.h"
#include "ui/VqxWarningDialog.h"

#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <unordered_set>

namespace {

QString FileNameOnly(const QString &path) { return QFileInfo(path).fileName(); }

// Rebuilds the list from the entries to keep: every entry is given up (to the
// retire bin) and the kept ones are added back, which takes them out of the
// bin again. Nothing is journalled and nothing is freed here.
void KeepOnly(tVqxList &list, const std::vector<TVqxPersistent *> &keep)
{
    // The caller must have collected the pointers in keep beforehand, as the list is empty after
    // this call. The order of keep becomes the new order of the list.
    list.ClearQuiet();
    for (TVqxPersistent *entry : keep)
        list.AddRaw(entry);
    // Callers come here only when at least one entry goes, so a run that finds nothing does not
    // mark the list as modified.
    list.MarkModified();
}


} // namespace

// Decides whether the form shows the panel with merging, export and clean-up. The set is built
// once, on the first call, and both ends of each range belong to it: 19 is simple, 20 is not.
bool IsSimpleListKind(int kind)
{
    static const std::unordered_set<int> kinds = [] {
        std::unordered_set<int> s{1, 2, 3, 4, 7, 8, 33, 34, 52, 62, 67};
        for (int k = 9; k <= 19; ++k)
            s.insert(k);
        for (int k = 25; k <= 29; ++k)
            s.insert(k);
        for (int k = 44; k <= 50; ++k)
            s.insert(k);
        for (int k = 75; k <= 78; ++k)
            s.insert(k);
        return s;
    }();
    return kinds.count(kind) > 0;
}

// Must run before the first entry is touched. When the backup is not made, the abort leaves the
// calling click handler too, so its deletion is never reached.
void BackupBeforeChange()
{
    // The backup saves every list and releases the locks; its own save dialog
    // raises the silent abort on cancel.
    if (!MakeBackup(false, true, false, false, false))
        RaiseUserAbort();
}

// Keeps everything it cannot judge: empty slots, entries of another type, entries that may not be
// deleted and entries without a date. Returns the number removed.
qsizetype DeleteOldEntries(tVqxList &list, TDateTime before)
{
    const qsizetype count = list.Count();
    std::vector<TVqxPersistent *> keep;
    keep.reserve(size_t(count));
    qsizetype removed = 0;
    for (qsizetype i = 0; i < count; ++i) {
        TVqxPersistent *entry = list.RawItem(i);
        auto *common = dynamic_cast<TVqxCustomCommonObject *>(entry ? entry->AsObject() : nullptr);
        if (common && common->CanDelete()) {
            TvqxStdDane dane;
            common->GetStdDane(dane);
            // The limit itself is not included: with 1 January 2006 an entry of 31 December 2005
            // goes and one of 1 January 2006 stays. A date of 0 means undated and has to be tested
            // separately, since it is smaller than any real limit.
            if (dane.Data != 0 && dane.Data < before) {
                ++removed;
                continue;
            }
        }
        keep.push_back(entry);
    }
    if (removed > 0)
        KeepOnly(list, keep);
    return removed;
}

// Searches the list once for each deletable entry, so the time grows with the square of the list's
// length. The list stays unchanged until the end; until then the removals are only noted in
// takenOut. Of equal entries the last one stays: with A, B, C, A goes because of B and C, B goes
// because of C, and C finds only entries already taken out.
qsizetype DeleteDuplicates(tVqxList &list)
{
    const qsizetype count = list.Count();
    std::vector<TVqxPersistent *> entries;
    entries.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        entries.push_back(list.RawItem(i));

    std::unordered_set<const TVqxPersistent *> takenOut;
    auto work = tVqxList::CreateWorkList();
    for (qsizetype i = 0; i < count; ++i) {
        UiHooks().ShowProgress(int(i), int(count), QStringLiteral("Usuwam duplikaty"));
        TVqxPersistent *entry = entries[size_t(i)];
        tVqxObject *object = entry ? entry->AsObject() : nullptr;
        auto *common = dynamic_cast<TVqxCustomCommonObject *>(object);
        // Such an entry is never removed itself, but it can still be the match that makes a
        // deletable entry a duplicate.
        if (!common || !common->CanDelete())
            continue;
        TvqxStdDane dane;
        common->GetStdDane(dane);
        TvqxSelectCriteria criteria;
        // Points into dane, so dane must live as long as the criteria are used.
        criteria.Party = &dane.Dane;
        criteria.TitleText = dane.Tytul;
        criteria.NumberText = dane.Numer;
        // Equal lower and upper limits for the date and the amount turn the range search into a
        // search for the same value.
        criteria.DateFrom = dane.Data;
        criteria.DateTo = dane.Data;
        criteria.MinAmount = dane.Kwota;
        criteria.MaxAmount = dane.Kwota;
        Select(list, *work, true, criteria);
        bool duplicate = false;
        for (qsizetype j = 0; j < work->RawCount() && !duplicate; ++j) {
            // The entry's own data made the criteria, so it can turn up among its own matches;
            // comparing the pointers leaves it out.
            const TVqxPersistent *other = work->RawItem(j);
            // An entry already taken out no longer counts: otherwise two
            // equal entries would take each other out.
            duplicate = other != entry && !takenOut.count(other);
        }
        if (duplicate)
            takenOut.insert(entry);
    }
    // The work list refers to the very entries of the list, so it lets go of them before KeepOnly
    // rebuilds that list.
    work->ClearQuiet();
    // Stands before the early return, so the progress display is cleared when no duplicate was
    // found as well.
    UiHooks().ClearProgress();
    if (takenOut.empty())
        return 0;
    std::vector<TVqxPersistent *> keep;
    keep.reserve(entries.size());
    // Goes through the original sequence, so the remaining entries keep their order.
    for (TVqxPersistent *entry : entries)
        if (!takenOut.count(entry))
            keep.push_back(entry);
    KeepOnly(list, keep);
    return qsizetype(takenOut.size());
}

// Call it after the deletion, because the remaining number is read from the list: 200 entries with
// 15 removed are reported as 15 and 185.
QString DeletionReportText(const tVqxList &list, qsizetype removed)
{
    return QStringLiteral(u"Zakończyłem usuwanie.") + kCrLfText + list.FileName + kCrLfText +
           QStringLiteral(u"Ilość usuniętych elementów: ") + QString::number(removed) + kCrLfText +
           QStringLiteral(u"Pozostało w bazie: ") + QString::number(list.RawCount());
}

// One object for the whole program, created on first use. It is returned by reference, so what is
// set in it holds for both the administrator and this module.
TDataFileAdminServices &DataFileAdminServices()
{
    static TDataFileAdminServices services;
    return services;
}

// ---- The form ----------------------------------------------------------------

TeModulBazyDanych::TeModulBazyDanych(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Bazy danych"));
    auto *layout = new QVBoxLayout(this);
    auto label = [this, layout](const char *name) {
        auto *l = new TvqxClickableLabel(this);
        l->setObjectName(QLatin1String(name));
        layout->addWidget(l);
        return l;
    };
    // Takes the owner and the layout separately, because the buttons for simple lists belong to
    // pProsteBazy and not to the form.
    auto button = [this](QWidget *owner, QLayout *into, const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, owner);
        b->setObjectName(QLatin1String(name));
        into->addWidget(b);
        return b;
    };
    lbKlienci = label("lbKlienci");
    cbBazy = new TvqxHTMLComboBox(this);
    cbBazy->setObjectName(QStringLiteral("cbBazy"));
    layout->addWidget(cbBazy);
    lbBazaInfo = label("lbBazaInfo");
    lbBazaInfo->SetOnClick([this] { lbBazaInfoClick(); });
    auto *bHaslo = button(this, layout, "bHaslo", QStringLiteral(u"Hasło pliku danych…"));
    // Everything created with this panel as parent disappears with it, so cbBazyChange switches
    // the whole group with a single setVisible.
    pProsteBazy = new QWidget(this);
    pProsteBazy->setObjectName(QStringLiteral("pProsteBazy"));
    auto *simple = new QVBoxLayout(pProsteBazy);
    auto *bDodaj = button(pProsteBazy, simple, "bDodaj", QStringLiteral(u"Dodaj dane z innego pliku…"));
    auto *bEksportuj = button(pProsteBazy, simple, "bEksportuj", QStringLiteral(u"Eksportuj do pliku tekstowego…"));
    auto *lbPorzadki = new TvqxClickableLabel(pProsteBazy);
    lbPorzadki->setObjectName(QStringLiteral("lbPorzadki"));
    lbPorzadki->SetCaption(QStringLiteral(u"Usuń stare elementy…"));
    simple->addWidget(lbPorzadki);
    auto *bUsunDuplikaty = button(pProsteBazy, simple, "bUsunDuplikaty", QStringLiteral(u"Usuń duplikaty"));
    layout->addWidget(pProsteBazy);
    auto *vqxColorButton3 = button(this, layout, "vqxColorButton3", QStringLiteral(u"Kopia zapasowa…"));
    auto *VqxRxSpeedButton1 = button(this, layout, "VqxRxSpeedButton1", QStringLiteral(u"Zapisz wszystkie dane"));
    auto *vqxClickableLabel99 = label("vqxClickableLabel99");
    vqxClickableLabel99->SetCaption(QStringLiteral(u"Import z plików dBase…"));
    layout->addStretch(1);

    // The activated signal comes only from a choice made by the user. Code that sets the index
    // itself must call cbBazyChange afterwards, as FormShow and ChooseList do.
    connect(cbBazy, qOverload<int>(&QComboBox::activated), this, [this] { cbBazyChange(); });
    connect(bHaslo, &QPushButton::clicked, this, [this] { bHasloClick(); });
    connect(bDodaj, &QPushButton::clicked, this, [this] { bDodajClick(); });
    connect(bEksportuj, &QPushButton::clicked, this, [this] { bEksportujClick(); });
    lbPorzadki->SetOnClick([this] { lbPorzadkiClick(); });
    connect(bUsunDuplikaty, &QPushButton::clicked, this, [this] { bUsunDuplikatyClick(); });
    connect(vqxColorButton3, &QPushButton::clicked, this, [this] { vqxColorButton3Click(); });
    connect(VqxRxSpeedButton1, &QPushButton::clicked, this, [this] { VqxRxSpeedButton1Click(); });
    vqxClickableLabel99->SetOnClick([this] { vqxClickableLabel99Click(); });
}

void TeModulBazyDanych::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    FormShow();
}

// Gives nullptr when nothing is chosen (index -1) as well as when the chosen list is gone.
tVqxList *TeModulBazyDanych::ChosenList() const
{
    const int index = cbBazy->currentIndex();
    if (index < 0 || index >= m_lists.size())
        return nullptr;
    // A list may have ended since the box was filled.
    return DataListRegister().contains(m_lists[index]) ? m_lists[index] : nullptr;
}

// The handlers use the result without testing it, so they depend on the error ending the click
// when no list is chosen.
tVqxList *TeModulBazyDanych::RequireChosenList() const
{
    tVqxList *list = ChosenList();
    if (!list)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return list;
}

// A list that is not in m_lists gives index -1, which clears the choice and brings back the prompt
// text. As m_lists is filled by FormShow, the form must have been shown first.
void TeModulBazyDanych::ChooseList(tVqxList *list)
{
    cbBazy->setCurrentIndex(int(m_lists.indexOf(list)));
    cbBazyChange();
}

void TeModulBazyDanych::FormShow()
{
    // Read before m_lists is replaced, because the box index is valid only for the old array.
    tVqxList *chosen = ChosenList();
    tVqxList *parties = FindListByKind(3);
    lbKlienci->SetCaption(parties ? parties->Describe() : QString());
    m_lists = DataListRegister();
    cbBazy->clear();
    // The items are added in the order of m_lists; ChosenList relies on equal indexes. The const
    // view keeps the loop from detaching the shared QList.
    for (tVqxList *list : std::as_const(m_lists))
        cbBazy->AddItem(FileNameOnly(list->FileName));
    // The choice is restored by list, not by position, as lists may have come or gone in between.
    // If the old one is missing, nothing is chosen.
    cbBazy->setCurrentIndex(int(m_lists.indexOf(chosen)));
    cbBazyChange();
}

// Brings the description and the panel into line with the choice; handlers that may have changed
// the list call it again at their end.
void TeModulBazyDanych::cbBazyChange()
{
    tVqxList *list = ChosenList();
    lbBazaInfo->SetCaption(list ? list->Describe() : QStringLiteral(u"- wybierz plik z listy powyżej"));
    pProsteBazy->setVisible(list && IsSimpleListKind(list->Kind));
}

void TeModulBazyDanych::lbBazaInfoClick()
{
    tVqxList *list = RequireChosenList();
    if (list->NotLoaded())
        list->Load();
    cbBazyChange();
}

void TeModulBazyDanych::bDodajClick()
{
    MergeFromSimilar(RequireChosenList());
    cbBazyChange();
}

void TeModulBazyDanych::bEksportujClick()
{
    tVqxList *list = RequireChosenList();
    // The suggested name keeps the old extension, so "abc.dat" becomes "abc.dat.txt". The name is
    // appended directly to the desktop folder, which must therefore end with a separator.
    const QString fileName =
        AskSaveFileName(QStringLiteral("Eksport pliku"), DesktopFolder() + FileNameOnly(list->FileName) + QStringLiteral(".txt"),
                        QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    ExportListToText(list, fileName, QLatin1Char('\t'));
}

void TeModulBazyDanych::lbPorzadkiClick()
{
    tVqxList *list = RequireChosenList();
    // Checked before the dialog opens, so nobody fills it in for a list they may not clean up.
    RequireRight(list, TRight::Admin);
    const QDate today = ClockToday();
    const TDateTime firstOfYear = EncodeDate(today.year(), 1, 1);
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Usuń stare elementy");
    request.BoolCaption[0] = QStringLiteral(u"Zrób kopię zapasową");
    request.Bool[0] = true;
    request.DateCaption = QStringLiteral(u"Starsze niż");
    request.Date = firstOfYear;
    const TInputBoxResult answer = DialogSeam().InputBox(request);
    if (!answer.OK)
        return;
    // Tested before the upper limit, since 0 would pass that test.
    if (answer.Date == 0)
        RaiseError(QStringLiteral(u"Musisz podać datę!"));
    // The first of January itself is allowed, because DeleteOldEntries removes only what is
    // earlier. In 2007 the latest date accepted is 1 January 2007, so entries of 2007 stay.
    if (answer.Date > firstOfYear)
        RaiseError(QStringLiteral(u"Nie możesz usunąć tegorocznych wpisów!"));
    // Comes after the checks, so a refused date does not cost a backup. Here the user may switch
    // it off; the removal of duplicates has no such choice.
    if (answer.Bool[0])
        BackupBeforeChange();
    const qsizetype removed = DeleteOldEntries(*list, answer.Date);
    cbBazyChange();
    MessageDialog(DeletionReportText(*list, removed));
}

void TeModulBazyDanych::bUsunDuplikatyClick()
{
    tVqxList *list = RequireChosenList();
    RequireRight(list, TRight::Admin);
    if (!MessageDialog(QStringLiteral(u"Czy usunąć duplikaty z bazy danych?") + kCrLfText +
                       QStringLiteral(u"Najpierw wykonamy kopię zapasową.") + kCrLfText + list->FileName))
        return;
    BackupBeforeChange();
    const qsizetype removed = DeleteDuplicates(*list);
    // The description is refreshed before the report opens, so the form behind the message already
    // shows the new state.
    cbBazyChange();
    MessageDialog(DeletionReportText(*list, removed));
}

void TeModulBazyDanych::bHasloClick()
{
    DataFileAdminServices().FilePassword(RequireChosenList());
    cbBazyChange();
}

// Nothing is deleted afterwards, so the result is ignored here, unlike in BackupBeforeChange.
void TeModulBazyDanych::vqxColorButton3Click() { MakeBackup(true, true, true, true, true); }

void TeModulBazyDanych::VqxRxSpeedButton1Click() { SaveAllData(); }

// Needs no chosen list, so this link also works while the box is empty.
void TeModulBazyDanych::vqxClickableLabel99Click() { DataFileAdminServices().ImportPartiesFromDbf(); }

void RegisterDataFilesModule() { ShellCommands().DatabasesModule.Register(FormClassOf<TeModulBazyDanych>()); }
