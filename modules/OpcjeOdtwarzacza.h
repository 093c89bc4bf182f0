#pragma once
// The music player's and the desktop gadget's settings, their list files and
// the marker of a running player.
//
// Nothing in the program plays music or shows a gadget yet: the options wait
// in one record for them, read at start-up from the shared settings (section
// "Opcje"; a missing key keeps the default below). The player's lists live in
// the program folder; an old list name (".dat") is moved to its ".m3u" name
// once, the history is cut to its newest PlayerHistoryLimit entries, and a
// list's file appears only at its first change (so the playlist of a run
// leaves no file behind when nothing was added to it).
//
// The running player is marked by the single-instance lock "VQX_MP3" in the
// user's runtime folder: looked up and taken at start-up (remembering whether
// another running copy held it), given up at the end. A copy that died holds
// no lock, so its marker counts as absent.
#include <QString>

#include <memory>

class TVqxStringList;

struct TOpcjeOdtwarzacza {
    // The player.
    bool MP3autostart = true;
    bool MP3tylkoUlubione = true;
    bool MP3TagiAutomagicznie = true;
    bool MP3TagiAutoOdsmiecanie = true;
    bool MP3random = true;
    bool MP3Repeat = true;
    int MP3PrzewijajCo = 5;
    bool MP3PlaylistaAutomagicznie = true;
    bool MP3autokomentarz = true;
    bool MP3ZmieniajNazwePliku = true;
    // The gadget: its panels ...
    bool Ulubione = true, Obrazy = true, Prasowka = true, Notatki = true, Ludzie = true, Waluty = true, Mp3 = true,
         Terminarz = true;
    bool PrasowkaNaStarcie = true, PrasowkaCo = true;
    int PrasowkaCoGodzin = 1;
    // ... its window ...
    bool AlwaysOnTop = false;
    bool SysTray = true, AutoRun = true, AutoHide = true, SlideEffect = true;
    bool LeftEdge = false, RightEdge = false;
    bool Float = true;
    // ... its clock and its pictures.
    bool ZegarynkaNaStarcie = false, ZegarynkaoPelnej = false, ZegarynkaCo = false;
    int ZegarynkaCoIle = 3;
    bool NazwaObrazuAutomagicznie = true, ObrazyAutoShow = true;
    int ObrazyAutoShowCoIle = 3;
};

// Reads the player's keys, and the gadget's (in their order, then the
// player's once more), into the record over the values it holds.
void ReadPlayerOptions(TOpcjeOdtwarzacza &options);
void ReadGadgetOptions(TOpcjeOdtwarzacza &options);

// The most entries the player's history keeps from one run to the next.
inline constexpr int PlayerHistoryLimit = 100;
// The name of the running player's marker.
inline constexpr const char *PlayerMarkerName = "VQX_MP3";

// The player's lists (null before StartPlayerOptions and after
// FinishPlayerOptions).
struct TPlayerLists {
    std::unique_ptr<TVqxStringList> Utwory;    // "MojePlikiMP3.m3u", all tracks (sorted)
    std::unique_ptr<TVqxStringList> Ulubione;  // "MojeUlubioneMP3.m3u" (sorted)
    std::unique_ptr<TVqxStringList> Historia;  // "HistoriaMP3.m3u" (in order)
    std::unique_ptr<TVqxStringList> Foldery;   // "FolderyPlikówMP3.dat"
    std::unique_ptr<TVqxStringList> Wykonawcy; // "WykonawcyMP3.dat"
    std::unique_ptr<TVqxStringList> Tytuly;    // "TytułyMP3.dat"
    std::unique_ptr<TVqxStringList> Rodzaje;   // "RodzajeMP3.dat"
    std::unique_ptr<TVqxStringList> Albumy;    // "AlbumyMP3.dat"
    std::unique_ptr<TVqxStringList> Playlista; // "Playlista <time stamp>.m3u", this run's (in order)
    // The favourites when only favourites play and there are some, else all tracks.
    TVqxStringList *Biezaca = nullptr;
};

// The start, in this order: the renames in the program folder, the lists,
// the history cut, the options (player, then gadget), the marker. Nothing
// when started already.
void StartPlayerOptions();
// Frees the lists (each writes its file when changed) and gives the marker up.
void FinishPlayerOptions();

// The record and the lists of this run.
const TOpcjeOdtwarzacza &PlayerOptions();
TPlayerLists &PlayerLists();
// Whether another running copy held the marker when this one started.
bool PlayerMarkerWasHeld();
// Whether this run holds the marker.
bool HoldsPlayerMarker();

// Renames the old list file of the program folder to the new name; nothing
// when the old file is missing or the new one exists. True when renamed.
bool RenameOldPlayerList(const QString &oldName, const QString &newName);

// Start-up registration (a data-layer step).
void RegisterPlayerOptions();
