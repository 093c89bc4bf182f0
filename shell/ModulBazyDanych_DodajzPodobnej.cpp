/*
 * Moves the entries of another data file into a list already open in the program, through a dialog
 * of three pages. MergeFromSimilar locks and loads the target and runs the form,
 * bOtworzPlikDanychClick reads the other file into m_source, and MergeCollected moves its entries
 * across and saves. The grid sgDodaj links the last two steps: its rows carry pointers to the
 * entries in m_source, so both have to be filled together. The target has to be set before
 * FormShow.
 */
#include "shell/ModulBazyDanych_DodajzPodobnej.h"

#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/CommonObject.h"
#include "data/ListJournal.h"
#include "data/StoredState.h"
#include "data/VqxList.h"
#include "app/GridService.h"
#include "shell/ModulBazyDanych.h"
#include "app/Permissions.h"
#include "ui/VqxGrid.h"
#include "ui/VqxWarningDialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

bool SameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (SameTextIgnoringCase(fa.absoluteFilePath(), fb.absoluteFilePath()))
        return true;
    // canonicalFilePath is empty for a file that does not exist; without the isEmpty test two
    // missing files would count as the same one.
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

TeModulBazyDanych_DodajzPodobnej::TeModulBazyDanych_DodajzPodobnej(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Dodaj dane z innego pliku"));
    auto *layout = new QVBoxLayout(this);
    nb = new QStackedWidget(this);
    nb->setObjectName(QStringLiteral("nb"));
    layout->addWidget(nb);

    auto *page0 = new QWidget(nb);
    auto *l0 = new QVBoxLayout(page0);
    lbBazaInfo = new QLabel(page0);
    lbBazaInfo->setObjectName(QStringLiteral("lbBazaInfo"));
    l0->addWidget(lbBazaInfo);
    sg = new TVqxGrid(page0);
    sg->setObjectName(QStringLiteral("sg"));
    l0->addWidget(sg);
    auto *bOtworzPlikDanych = new QPushButton(QStringLiteral(u"Otwórz inny plik danych…"), page0);
    bOtworzPlikDanych->setObjectName(QStringLiteral("bOtworzPlikDanych"));
    l0->addWidget(bOtworzPlikDanych);
    nb->addWidget(page0);

    auto *page1 = new QWidget(nb);
    auto *l1 = new QVBoxLayout(page1);
    sgDodaj = new TVqxGrid(page1);
    sgDodaj->setObjectName(QStringLiteral("sgDodaj"));
    l1->addWidget(sgDodaj);
    nb->addWidget(page1);

    auto *page2 = new QWidget(nb);
    auto *l2 = new QVBoxLayout(page2);
    lbZakonczono = new QLabel(page2);
    lbZakonczono->setObjectName(QStringLiteral("lbZakonczono"));
    l2->addWidget(lbZakonczono);
    nb->addWidget(page2);

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    vqxDalejWsteczButton1 = new QPushButton(QStringLiteral(u"< Wstecz"), this);
    vqxDalejWsteczButton1->setObjectName(QStringLiteral("vqxDalejWsteczButton1"));
    vqxDalejWsteczButton2 = new QPushButton(QStringLiteral(u"Dalej >"), this);
    vqxDalejWsteczButton2->setObjectName(QStringLiteral("vqxDalejWsteczButton2"));
    auto *bAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    buttons->addStretch(1);
    buttons->addWidget(vqxDalejWsteczButton1);
    buttons->addWidget(vqxDalejWsteczButton2);
    buttons->addWidget(bAnuluj);
    SetButtonModalResult(bAnuluj, mrCancel);
    SetCancelButton(bAnuluj);

    connect(bOtworzPlikDanych, &QPushButton::clicked, this, [this] { bOtworzPlikDanychClick(); });
    connect(vqxDalejWsteczButton1, &QPushButton::clicked, this, [this] { Back(); });
    connect(vqxDalejWsteczButton2, &QPushButton::clicked, this, [this] { Next(); });
}

TeModulBazyDanych_DodajzPodobnej::~TeModulBazyDanych_DodajzPodobnej() = default;

int TeModulBazyDanych_DodajzPodobnej::Page() const { return nb->currentIndex(); }

QString TeModulBazyDanych_DodajzPodobnej::ResultText() const { return lbZakonczono->text(); }

// Back works on page 1 only: on page 2 the entries have already been moved and saved, so there is
// no step to return to.
void TeModulBazyDanych_DodajzPodobnej::ShowPage(int page)
{
    nb->setCurrentIndex(page);
    vqxDalejWsteczButton1->setEnabled(page == 1);
    vqxDalejWsteczButton2->setText(page == 2 ? QStringLiteral(u"Zakończ") : QStringLiteral(u"Dalej >"));
}

// A null list gives a grid without entries. Row 0 is left out, so entry i goes to row i + 1: the
// entry at index 4 lies in row 5 and is numbered 5. The row object is a borrowed pointer, valid
// only while the entry exists.
void TeModulBazyDanych_DodajzPodobnej::FillEntries(TVqxGrid *grid, tVqxList *list)
{
    const int count = list ? int(list->RawCount()) : 0;
    PrepareGrid(grid, count, false);
    grid->SetColCount(2);
    for (int i = 0; i < count; ++i) {
        tVqxObject *object = list->RawItem(i) ? list->RawItem(i)->AsObject() : nullptr;
        grid->SetCell(i + 1, 0, GridNumberCell(i + 1));
        grid->SetRowObject(i + 1, object);
        if (auto *common = dynamic_cast<TVqxCustomCommonObject *>(object))
            grid->SetCell(i + 1, 1, SafeTextWithBlanks(common->GetKrotkaNazwa()));
    }
    FinishGridNoTotals(grid, true, nullptr);
}

void TeModulBazyDanych_DodajzPodobnej::FormShow()
{
    ShowPage(0);
    if (!m_target)
        return;
    lbBazaInfo->setText(m_target->Describe());
    FillEntries(sg, m_target);
}

void TeModulBazyDanych_DodajzPodobnej::bOtworzPlikDanychClick()
{
    if (!m_target)
        return;
    const QString fileName =
        AskOpenFileNameEx(QStringLiteral(u"Otwórz inny plik danych"),
                          IdentitiesRootFolder + QFileInfo(m_target->FileName).fileName(),
                          QStringLiteral("Pliki danych DAT|*.dat|Inne pliki|*.*"), false);
    if (fileName.isEmpty())
        return;
    if (SameFile(fileName, m_target->FileName))
        RaiseError(QStringLiteral(u"Nie możesz dodać pliku do samego siebie!") + kCrLfText + fileName);
    if (!CanRestampFile(fileName))
        RaiseError(QStringLiteral(u"Plik został zablokowany!") + kCrLfText + fileName);
    // The file with the journal of additions beside it, taken as one state,
    // so that its latest records are offered too; both only read, never
    // folded in or written.
    TStoredState stored;
    QString error;
    switch (TakeStoredState(fileName, stored, error)) {
    case TStoredStateResult::Busy:
        RaiseError(QStringLiteral(u"Plik został zablokowany!") + kCrLfText + fileName + kCrLfText + error);
    case TStoredStateResult::Failed:
        RaiseError(QStringLiteral(u"Nie mogę odczytać pliku ") + fileName + kCrLfText + error);
    case TStoredStateResult::Missing:
    case TStoredStateResult::Taken:
        break;
    }
    // A list of the target's class, so that the file's body (16 or 32 bits,
    // sort order) reads the same.
    m_source.reset();
    // Held in a local until the file is read and its stamp checked, so that a failure on the way
    // leaves m_source empty and MergeCollected has nothing to work on.
    std::unique_ptr<tVqxList> source;
    // CreateBlank may be unset, may return nothing or may return an object that is no list; the
    // last is deleted here, since nothing else owns it. In each of these cases the two fallbacks
    // below choose the list class.
    if (m_target->ClassType().CreateBlank)
        if (TVqxPersistent *blank = m_target->ClassType().CreateBlank()) {
            if (tVqxList *list = blank->AsList())
                source.reset(list);
            else
                delete blank;
        }
    if (!source && dynamic_cast<TVqxList32 *>(m_target))
        source = std::make_unique<TVqxList32>();
    if (!source)
        source = std::make_unique<tVqxList>();
    source->LoadFromFile(fileName, false);
    // The file read must be the one taken with its journal (a data file is
    // only ever replaced, never written in place).
    if (FileStampOf(fileName) != stored.FileStamp)
        RaiseError(QStringLiteral(u"Plik zmienił się w czasie odczytu (zapisał go inny program). Spróbuj jeszcze "
                                  u"raz.") +
                   kCrLfText + fileName);
    QString why;
    // The journal adds to the entries already loaded, so it has to come after LoadFromFile. A
    // journal not read in full fills why and leads only to a warning; the entries that were read
    // are still offered.
    ReadJournalOfStoredState(*source, stored, why);
    m_source = std::move(source);
    m_sourceFile = fileName;
    FillEntries(sgDodaj, m_source.get());
    if (!why.isEmpty())
        MessageDialog(QStringLiteral(u"!Dziennik dopisanych danych pliku %1 nie został odczytany w całości, więc "
                                     u"na liście do dodania może brakować jego ostatnich zapisów.")
                          .arg(fileName) +
                      kCrLfText + why + kCrLfText +
                      QStringLiteral(u"Plik i jego dziennik zostały tak, jak były; otwórz tamte dane w programie, "
                                     u"aby je sprawdzić."));
    // Tested after the journal, not right after the load: a file whose entries are all still in
    // its journal has something to offer.
    if (m_source->RawCount() == 0)
        RaiseError(QStringLiteral(u"W pliku nie ma żadnych danych!") + kCrLfText + fileName);
    ShowPage(1);
}

void TeModulBazyDanych_DodajzPodobnej::MergeCollected()
{
    if (!m_target || !m_source)
        return;
    QList<tVqxObject *> collected;
    // A row counts only when its object is a common object and is still in m_source; entries moved
    // by an earlier run belong to the target and are passed over.
    for (int row = 1; row < sgDodaj->RowCount(); ++row)
        if (auto *common = dynamic_cast<TVqxCustomCommonObject *>(GridRowObject(sgDodaj, row)))
            if (m_source->IndexOf(common) >= 0)
                collected.append(common);
    const qsizetype before = m_target->Count();
    if (!MessageDialog(FormatSafe(u"Czy chcesz dodać do bazy %s, zawierającej <b>%d</b> elementów, kolejne <b>%d</b> "
                                  u"elementów z bazy %s?\r\nKopia zapasowa zostanie wykonana automatycznie.",
                                  {m_target->FileName, qint64(before), qint64(collected.size()), m_sourceFile})))
        return;
    BackupBeforeChange();
    m_target->Count(); // the backup released the lock: read again when changed meanwhile
    // Counted anew, because the target may have been read again after the backup. With 100 entries
    // in the question, 2 added by another program meanwhile and 5 moved, the report gives 102
    // before, 5 added and 107 now.
    const qsizetype old = m_target->RawCount();
    qsizetype added = 0;
    for (tVqxObject *object : std::as_const(collected)) {
        // The wizard's list hands the entry over; the target owns it then.
        std::unique_ptr<TVqxPersistent> entry = m_source->Remove(object);
        if (!entry)
            continue;
        m_target->Add(entry.release());
        ++added;
    }
    m_target->MarkModified();
    m_target->Save();
    const QString text = FormatSafe(u"W bazie %s jest teraz %d elementów.\r\nByło %d elementów, dodałem kolejnych %d.",
                                    {m_target->FileName, qint64(m_target->RawCount()), qint64(old), qint64(added)}) +
                         kCrLfText + m_target->Describe();
    lbZakonczono->setText(text);
    ShowPage(2);
    MessageDialog(text);
}

// Page 2 is where mrOk is set, which makes MergeFromSimilar return true; closing with Anuluj gives
// false on any page.
void TeModulBazyDanych_DodajzPodobnej::Next()
{
    switch (Page()) {
    case 0:
        bOtworzPlikDanychClick();
        break;
    case 1:
        MergeCollected();
        break;
    default:
        SetModalResult(mrOk);
        break;
    }
}

void TeModulBazyDanych_DodajzPodobnej::Back()
{
    if (Page() == 1)
        ShowPage(0);
}

// The right is checked before the lock is taken, and a list not yet loaded is read under the lock.
// wasLocked remembers whether the caller already held the lock; if so, it is left in place at the
// end.
bool MergeFromSimilar(tVqxList *target)
{
    if (!target)
        return false;
    RequireRight(target, TRight::Admin);
    const bool wasLocked = target->Locked;
    target->Lock();
    if (target->NotLoaded())
        target->Load();
    auto form = std::unique_ptr<TeModulBazyDanych_DodajzPodobnej>(CreateForm<TeModulBazyDanych_DodajzPodobnej>());
    form->SetTarget(target);
    // Called by hand, after SetTarget: the constructor runs while m_target is still null and fills
    // no entries.
    form->FormShow();
    const bool finished = form->ShowModal() == mrOk;
    // The form goes before the lock is released, and with it the entries left in m_source.
    form.reset();
    if (!wasLocked)
        target->Unlock();
    return finished;
}
