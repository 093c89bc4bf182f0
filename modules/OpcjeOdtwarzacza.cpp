/*
 * Keeps the settings, list files and running marker of the player in one process-wide record.
 * StartPlayerOptions fills it and FinishPlayerOptions empties the lists and frees the marker; both
 * are registered together as one data-layer step. The accessors hand out references into that
 * record, so the lists behind them can be used only between the two calls. Within the start the
 * order matters, because the lists depend on the renames and the choice of the current list
 * depends on both lists and options.
 */
#include "modules/OpcjeOdtwarzacza.h"

#include "core/Dates.h"
#include "core/DateTimeFormat.h"
#include "core/Settings.h"
#include "core/TextSearch.h"
#include "data/DataLayerStartup.h"
#include "data/TextLists.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The lock object sits in this record so that it lives beyond StartPlayerOptions and the marker
// stays taken until FinishPlayerOptions releases it.
struct TPlayerState {
    TOpcjeOdtwarzacza Options;
    TPlayerLists Lists;
    TSingleInstanceLock Marker;
    bool MarkerWasHeld = false;
    bool Started = false;
};

// Built at the first call, so code that runs during static initialisation can't meet an unbuilt
// record.
TPlayerState &state()
{
    static TPlayerState s;
    return s;
}

// Assigning a new object frees a list the pointer held before. sorted is false for the history and
// the playlist, whose order carries meaning.
void openList(std::unique_ptr<TVqxStringList> &list, const QString &name, bool sorted)
{
    list = std::make_unique<TVqxStringList>(ProgramFolder() + name, false, sorted);
}

} // namespace

void ReadPlayerOptions(TOpcjeOdtwarzacza &o)
{
    ReadOptionBoolVar(QStringLiteral("optMP3autostart"), o.MP3autostart);
    ReadOptionBoolVar(QStringLiteral("optMP3tylkoUlubione"), o.MP3tylkoUlubione);
    ReadOptionBoolVar(QStringLiteral("optMP3TagiAutomagicznie"), o.MP3TagiAutomagicznie);
    ReadOptionBoolVar(QStringLiteral("optMP3TagiAutoOdsmiecanie"), o.MP3TagiAutoOdsmiecanie);
    ReadOptionBoolVar(QStringLiteral("optMP3random"), o.MP3random);
    ReadOptionBoolVar(QStringLiteral("optMP3Repeat"), o.MP3Repeat);
    ReadOptionIntVar(QStringLiteral("optMP3PrzewijajCo"), o.MP3PrzewijajCo);
    ReadOptionBoolVar(QStringLiteral("optMP3PlaylistaAutomagicznie"), o.MP3PlaylistaAutomagicznie);
    ReadOptionBoolVar(QStringLiteral("optMP3autokomentarz"), o.MP3autokomentarz);
    ReadOptionBoolVar(QStringLiteral("optMP3ZmieniajNazwePliku"), o.MP3ZmieniajNazwePliku);
}

void ReadGadgetOptions(TOpcjeOdtwarzacza &o)
{
    // Pairs a settings key with the field it fills. The keys are the names under which values are
    // stored, so they must stay as spelled, with or without "opt" and with Polish letters:
    // "Prasówka" fills the field Prasowka. A changed key would no longer find the user's stored
    // value.
    struct TBoolKey {
        const char16_t *Key;
        bool TOpcjeOdtwarzacza::*Field;
    };
    static const TBoolKey panels[] = {
        {u"Ulubione", &TOpcjeOdtwarzacza::Ulubione}, {u"Obrazy", &TOpcjeOdtwarzacza::Obrazy},
        {u"Prasówka", &TOpcjeOdtwarzacza::Prasowka}, {u"Notatki", &TOpcjeOdtwarzacza::Notatki},
        {u"Ludzie", &TOpcjeOdtwarzacza::Ludzie},     {u"Waluty", &TOpcjeOdtwarzacza::Waluty},
        {u"Mp3", &TOpcjeOdtwarzacza::Mp3},           {u"Terminarz", &TOpcjeOdtwarzacza::Terminarz},
        {u"PrasowkaNaStarcie", &TOpcjeOdtwarzacza::PrasowkaNaStarcie},
        {u"PrasowkaCo", &TOpcjeOdtwarzacza::PrasowkaCo},
    };
    for (const TBoolKey &k : panels)
        ReadOptionBoolVar(QString::fromUtf16(k.Key), o.*k.Field);
    ReadOptionIntVar(QStringLiteral("PrasowkaCoGodzin"), o.PrasowkaCoGodzin);
    static const TBoolKey window[] = {
        {u"optAlwaysOnTop", &TOpcjeOdtwarzacza::AlwaysOnTop},
        {u"optSysTray", &TOpcjeOdtwarzacza::SysTray},
        {u"optAutoRun", &TOpcjeOdtwarzacza::AutoRun},
        {u"optAutoHide", &TOpcjeOdtwarzacza::AutoHide},
        {u"optSlideEffect", &TOpcjeOdtwarzacza::SlideEffect},
        {u"optLeftEdge", &TOpcjeOdtwarzacza::LeftEdge},
        {u"optRightEdge", &TOpcjeOdtwarzacza::RightEdge},
        {u"optFloat", &TOpcjeOdtwarzacza::Float},
        {u"optZegarynkaNaStarcie", &TOpcjeOdtwarzacza::ZegarynkaNaStarcie},
        {u"optZegarynkaoPelnej", &TOpcjeOdtwarzacza::ZegarynkaoPelnej},
        {u"optZegarynkaCo", &TOpcjeOdtwarzacza::ZegarynkaCo},
    };
    for (const TBoolKey &k : window)
        ReadOptionBoolVar(QString::fromUtf16(k.Key), o.*k.Field);
    ReadOptionIntVar(QStringLiteral("optZegarynkaCoIle"), o.ZegarynkaCoIle);
    ReadOptionBoolVar(QStringLiteral("optNazwaObrazuAutomagicznie"), o.NazwaObrazuAutomagicznie);
    ReadOptionBoolVar(QStringLiteral("optObrazyAutoShow"), o.ObrazyAutoShow);
    ReadOptionIntVar(QStringLiteral("optObrazyAutoShowCoIle"), o.ObrazyAutoShowCoIle);
    ReadPlayerOptions(o);
}

bool RenameOldPlayerList(const QString &oldName, const QString &newName)
{
    const QString from = ProgramFolder() + oldName;
    const QString to = ProgramFolder() + newName;
    // An existing file under the new name wins and the old one is left in place, so newer data is
    // not replaced. isFile also passes over a folder that bears the old name.
    if (!QFileInfo(from).isFile() || QFileInfo::exists(to))
        return false;
    return QFile::rename(from, to);
}

void StartPlayerOptions()
{
    TPlayerState &s = state();
    if (s.Started)
        return;
    s.Started = true;
    // The renames must precede the opening of the lists, which look for the ".m3u" names.
    RenameOldPlayerList(QStringLiteral("MojePlikiMP3.dat"), QStringLiteral("MojePlikiMP3.m3u"));
    RenameOldPlayerList(QStringLiteral("MojeUlubioneMP3.dat"), QStringLiteral("MojeUlubioneMP3.m3u"));
    RenameOldPlayerList(QStringLiteral("HistoriaMP3.dat"), QStringLiteral("HistoriaMP3.m3u"));

    TPlayerLists &l = s.Lists;
    openList(l.Utwory, QStringLiteral("MojePlikiMP3.m3u"), true);
    openList(l.Ulubione, QStringLiteral("MojeUlubioneMP3.m3u"), true);
    openList(l.Historia, QStringLiteral("HistoriaMP3.m3u"), false);
    openList(l.Foldery, QStringLiteral(u"FolderyPlikówMP3.dat"), true);
    openList(l.Wykonawcy, QStringLiteral("WykonawcyMP3.dat"), true);
    openList(l.Tytuly, QStringLiteral(u"TytułyMP3.dat"), true);
    openList(l.Rodzaje, QStringLiteral("RodzajeMP3.dat"), true);
    openList(l.Albumy, QStringLiteral("AlbumyMP3.dat"), true);
    openList(l.Playlista,
             QStringLiteral("Playlista ") + SafeTextWithBlanks(FormatDateTimeStamp(Now())) + QStringLiteral(".m3u"),
             false);
    // New entries stand at the end, so the cut drops the front: with 130 entries and a limit of
    // 100, mid(30) keeps the last 100.
    if (l.Historia->Count() > PlayerHistoryLimit)
        l.Historia->Assign(l.Historia->Strings().mid(l.Historia->Count() - PlayerHistoryLimit));

    // The record outlives FinishPlayerOptions and a missing key leaves its field untouched, so a
    // second start in the same process would otherwise inherit values from the first.
    s.Options = TOpcjeOdtwarzacza();
    ReadPlayerOptions(s.Options);
    // Biezaca points into one of the two lists without owning it. With MP3tylkoUlubione set but no
    // favourites stored, it falls back to the full track list, so it is not left on an empty
    // favourites list.
    l.Biezaca = s.Options.MP3tylkoUlubione && l.Ulubione->Count() > 0 ? l.Ulubione.get() : l.Utwory.get();
    ReadGadgetOptions(s.Options);

    // Results other than HeldByAnother count as not held; whether this run got the marker itself
    // is what HoldsPlayerMarker tells.
    s.MarkerWasHeld = s.Marker.Acquire(QString::fromLatin1(PlayerMarkerName)) == TInstanceLockResult::HeldByAnother;
}

void FinishPlayerOptions()
{
    TPlayerState &s = state();
    // Cleared before the lists go, since it would otherwise point at a freed one.
    s.Lists.Biezaca = nullptr;
    for (auto *list : {&s.Lists.Utwory, &s.Lists.Ulubione, &s.Lists.Historia, &s.Lists.Foldery, &s.Lists.Wykonawcy,
                       &s.Lists.Tytuly, &s.Lists.Rodzaje, &s.Lists.Albumy, &s.Lists.Playlista})
        list->reset();
    s.Marker.Release();
    s.MarkerWasHeld = false;
    // Lets StartPlayerOptions run again; the options themselves keep their last values.
    s.Started = false;
}

const TOpcjeOdtwarzacza &PlayerOptions() { return state().Options; }
TPlayerLists &PlayerLists() { return state().Lists; }
bool PlayerMarkerWasHeld() { return state().MarkerWasHeld; }
bool HoldsPlayerMarker() { return state().Marker.IsHeld(); }

void RegisterPlayerOptions() { AddDataLayerStep(StartPlayerOptions, FinishPlayerOptions); }
