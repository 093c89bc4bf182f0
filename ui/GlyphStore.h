#pragma once
// The glyph store: the small icons of the program's own controls and the large
// toolbar pictures, one process-wide picture per value.
//
// Controls name their icon by a value of TVqxGlyphType (labels, buttons, the
// wizard step tree) or TVqxBigGlyphType (toolbar buttons) and keep only that
// value, never a picture. The ordinals are stored with the forms, so the order
// of both enumerations is fixed: a new value may only ever be appended.
//
// The pictures are the program's own: SVG files compiled into the program
// (":/glyphs/"), neutral lettered badges for the banks and card schemes,
// zodiac signs drawn from a font, and a plain neutral picture for a value whose
// file is missing. They carry real transparency, so no key colour is involved.
//
// The pictures are made on first use, which needs a QGuiApplication; they are
// released when the application object is destroyed and made again should
// another one be created. GUI thread only.
#include <QPixmap>
#include <QStringView>

enum TVqxGlyphType : int {
    b_None = 0, b_Anuluj = 1, b_Anuluj2 = 2, b_Anuluj3 = 3,
    b_Arrow = 4, b_Attach = 5, b_Bank_AIG = 6, b_Bank_BGK = 7,
    b_Bank_BGZ = 8, b_Bank_BISE = 9, b_Bank_BOS = 10, b_Bank_BPH = 11,
    b_Bank_BRE = 12, b_Bank_BWE = 13, b_Bank_BZWBK = 14, b_Bank_BZWBK2 = 15,
    b_Bank_CITI = 16, b_Bank_DEUTSCHE = 17, b_Bank_DOM = 18, b_Bank_DOMINET = 19,
    b_Bank_EUROBANK = 20, b_Bank_FIAT = 21, b_Bank_FORTIS = 22, b_Bank_GE = 23,
    b_Bank_GETIN = 24, b_Bank_GMAC = 25, b_Bank_INGBSK = 26, b_Bank_INTELIGO = 27,
    b_Bank_INVESTBANK = 28, b_Bank_KREDYTBANK = 29, b_Bank_Lukas = 30, b_Bank_mBank = 31,
    b_Bank_Millennium = 32, b_Bank_Multibank = 33, b_Bank_NBP = 34, b_Bank_VELMAR = 35,
    b_Bank_Pekao = 36, b_Bank_PKOBP = 37, b_Bank_Pocztowy = 38, b_Bank_Raiffeisen = 39,
    b_Bank_Santander = 40, b_Bank_SKOK = 41, b_Bank_Visalogo = 42, b_Bank_VW = 43,
    b_Baza = 44, b_Bell = 45, b_Beta = 46, b_Calc = 47,
    b_Check_Yes = 48, b_Check_No = 49, b_Clear = 50, b_Cut = 51,
    b_Dalej = 52, b_Delete = 53, b_DeleteFolder = 54, b_Dodaj = 55,
    b_Drukuj = 56, b_Drukuj_Wykaz = 57, b_Copy = 58, b_Eyes = 59,
    b_Filtruj = 60, b_Folder = 61, b_Folder2 = 62, b_Folder3 = 63,
    b_Folder4 = 64, b_Forward_BIG = 65, b_Funkcja = 66, b_GG = 67,
    b_GG_Dostepny = 68, b_GG_Niedostepny = 69, b_GG_ZarazWracam = 70, b_Globus = 71,
    b_Gwiazdka = 72, b_Help = 73, b_Help2 = 74, b_Help3 = 75,
    b_Home = 76, b_INfo = 77, b_Info2 = 78, b_VQX = 79,
    b_VQX_Big = 80, b_VQX_Big2 = 81, b_VQX_Big3 = 82, b_VQX_Czarny = 83,
    b_Kalendarz = 84, b_Karta_ECMC = 85, b_Karta_VISA = 86, b_Kody_Miasto = 87,
    b_Kody_Urzad = 88, b_Kody_Ulica = 89, b_Kody_Wies = 90, b_Klucz = 91,
    b_Klodka = 92, b_Komp = 93, b_Kosz = 94, b_Koperta = 95,
    b_Koperta_Open = 96, b_KP = 97, b_Ksiazka = 98, b_Ksiazki = 99,
    b_KW = 100, b_Ludki = 101, b_Ludziki = 102, b_Ludzik2 = 103,
    b_Mail = 104, b_Mail2 = 105, b_MP3 = 106, b_Napisz = 107,
    b_Nitka = 108, b_Notka = 109, b_Nowy = 110, b_OK = 111,
    b_OK_OK = 112, b_OK_OK2 = 113, b_OKgreen = 114, b_OnOff = 115,
    b_Paste = 116, b_Play_FF = 117, b_Play_Next = 118, b_Play_Open = 119,
    b_Play_Pause = 120, b_Play_Play = 121, b_Play_Prev = 122, b_Play_Rewind = 123,
    b_Play_Stop = 124, b_Powtorz = 125, b_Przelew = 126, b_Przelew_Lokator = 127,
    b_Przelew_Podatki = 128, b_Przelew_ZUS = 129, b_Radio_No = 130, b_Radio_Yes = 131,
    b_Raport = 132, b_Redo = 133, b_Roboczy = 134, b_Samochod = 135,
    b_Samochod_Przod = 136, b_Schemat = 137, b_SendMail = 138, b_Sortuj = 139,
    b_Sound = 140, b_Strona = 141, b_Strzalka = 142, b_Strzalka_Lewo = 143,
    b_Strzalka_Gora = 144, b_Strzalka_Dol = 145, b_Suma = 146, b_Swinka = 147,
    b_Szukaj = 148, b_Szukaj2 = 149, b_Tekst = 150, b_Time = 151,
    b_Time_CD = 152, b_Ulubione = 153, b_Ustaw = 154, b_Ustaw2 = 155,
    b_Usun = 156, b_Uwaga = 157, b_Uwaga2 = 158, b_Wait = 159,
    b_Wait2 = 160, b_Wait3 = 161, b_Wait_WWW = 162, b_W_Dol = 163,
    b_W_Gore = 164, b_Wizard = 165, b_Write = 166, b_WriteMail = 167,
    b_WriteFolder = 168, b_Wroc = 169, b_Wstaw = 170, b_Wstecz = 171,
    b_WWW = 172, b_WWW_Open = 173, b_Wykres = 174, b_Wykres_1 = 175,
    b_Wykres_2 = 176, b_Wykres_3 = 177, b_Wykres_4 = 178, b_Zapisz = 179,
    b_ZIP = 180, b_Zmien = 181, b_Zodiak_Baran = 182, b_Zodiak_Byk = 183,
    b_Zodiak_Bliznieta = 184, b_Zodiak_Rak = 185, b_Zodiak_Lew = 186, b_Zodiak_Panna = 187,
    b_Zodiak_Waga = 188, b_Zodiak_Skorpion = 189, b_Zodiak_Strzelec = 190, b_Zodiak_Koziorozec = 191,
    b_Zodiak_Wodnik = 192, b_Zodiak_Ryby = 193,
    // Banks known only by their three-digit code: badges lettered with it.
    b_Bank_137 = 194, b_Bank_144 = 195, b_Bank_169 = 196, b_Bank_195 = 197,
    b_Bank_196 = 198, b_Bank_214 = 199,
};
inline constexpr int GlyphTypeCount = 200;

// The resource name of each value: its name in upper case ("B_OKGREEN"); b_None
// has "B_", which names no picture.
extern const char *const GlyphResourceNames[GlyphTypeCount];

enum TVqxBigGlyphType : int {
    g_None = 0, g_Comp = 1, g_Faks = 2, g_Folder = 3,
    g_Folder_Music = 4, g_Folder_Photo = 5, g_Foldery = 6, g_Help = 7,
    g_Klucz = 8, g_Kosz = 9, g_Ludek = 10, g_Ludki = 11,
    g_Ludziki = 12, g_Mail = 13, g_On = 14, g_Paint = 15,
    g_Uruchom = 16, g_Ustaw = 17, g_Ustaw_F = 18, g_Web = 19,
    g_Web_Comp = 20, g_Web_Socket = 21, gt_None = 22, gt_Back = 23,
    gt_Cancel = 24, gt_Clip_Copy = 25, gt_Copy = 26, gt_Cut = 27,
    gt_File_Copy = 28, gt_File_Move = 29, gt_Find = 30, gt_Folder = 31,
    gt_Folder_OK = 32, gt_Folders = 33, gt_Forward = 34, gt_History = 35,
    gt_Home = 36, gt_Mail = 37, gt_New = 38, gt_OK = 39,
    gt_Open = 40, gt_Preview = 41, gt_Print = 42, gt_Redo = 43,
    gt_Refresh = 44, gt_Save = 45, gt_Star = 46, gt_Undo = 47,
    gt_Up = 48, gt_X_Cancel = 49,
};
inline constexpr int BigGlyphTypeCount = 50;

// The resource names of the big values, "G_" for g_None and "GT_" for gt_None.
extern const char *const BigGlyphResourceNames[BigGlyphTypeCount];

// Edge of every small glyph in device-independent pixels.
inline constexpr int GlyphSize = 16;
// Edge of a big glyph: 24 for the toolbar values (gt_None to gt_X_Cancel), 32
// for the others.
int BigGlyphSize(TVqxBigGlyphType glyph);

// The picture of a value, GlyphSize square; a null pixmap for b_None and for an
// ordinal outside the enumeration (a damaged form description).
QPixmap GlyphBitmaps(TVqxGlyphType glyph);
// The picture of a big value, BigGlyphSize square; null for g_None, gt_None
// and ordinals outside the enumeration.
QPixmap BigGlyphBitmaps(TVqxBigGlyphType glyph);

// The value whose resource name is name (ignoring case); false when none.
bool GlyphFromResourceName(QStringView name, TVqxGlyphType &glyph);
// An image of the markup's "res://" sources, by the name after "res://"
// (ignoring case): "Q" followed by a glyph's resource name ("QB_PRZELEW"), or
// one of the grid images "GRID_MAIL", "GRID_PHONE", "GRID_UWAGA", "GRID_KP",
// "GRID_KW" and "GRID_FOLDER" (GlyphSize square). Null for any other name.
QPixmap ResourceImage(QStringView name);

// Makes every picture now (at start-up, so the first form does not wait).
void LoadGlyphStores();
// Releases every picture; the next use makes them again.
void FreeGlyphStores();
