#pragma once
// What a printout is, as the print engine knows it: one row per kind, in one
// table below. A row gives the kind's name in code, its number (the one the
// printout journal and older settings know), the name the journal writes
// before a printout's title, and whether its sheets leave room for punch
// holes (envelopes, labels and bank forms never do; the others follow the
// options). A kind is added by adding its row.
//
// Routines that print take a TPrintKind, so a bare number does not compile
// where a kind is expected.
#include <QString>

// clang-format off
//       name in code              number  journal name                     punch holes
#define MORWEK_PRINT_KINDS(KIND) \
    KIND(Przekaz,                   5,     u"Przekaz",                      true)  \
    KIND(ZbiorowkaBankowa,          6,     u"ZbiorowkaBankowa",             false) \
    KIND(Faktura,                   10,    u"Faktura",                      true)  \
    KIND(PolecenieKsiegowania,      14,    u"Ksiegowosc",                   true)  \
    KIND(NotaKorygujaca,            16,    u"NotaKorygujaca",               true)  \
    KIND(PotwierdzenieSalda,        17,    u"WEzwanieDoPotwierdzeniaSalda", true)  \
    KIND(Koperta,                   18,    u"Koperta",                      false) \
    KIND(Kwit,                      20,    u"tdKwit",                       true)  \
    KIND(DowodWewnetrzny,           21,    u"DowodWewnetrzny",              true)  \
    KIND(PrzelewZus,                25,    u"Przelew",                      false) \
    KIND(PrzelewO2,                 26,    u"Przelew",                      false) \
    KIND(PrzelewO4,                 27,    u"Przelew",                      false) \
    KIND(ZgloszenieReklamacyjne,    35,    u"ZgloszenieRekl",               true)  \
    KIND(PrzelewP4,                 37,    u"Przelew",                      false) \
    KIND(ZbiorowkaPocztowa,         38,    u"ZbiorowkaPocztowa",            true)  \
    KIND(StronaAdresowa,            39,    u"StronaAdresowa",               true)  \
    KIND(PrzelewP2,                 40,    u"Przelew",                      false) \
    KIND(Umowa,                     41,    u"Umowa",                        true)  \
    KIND(ArkuszPrzewodni,           44,    u"-",                            true)  \
    KIND(Delegacja,                 45,    u"-",                            true)  \
    KIND(Remanent,                  46,    u"Remanent",                     true)  \
    KIND(NalepkiAdresowe,           53,    u"tdNalepkiAdresowe ",           false) \
    KIND(Tabela,                    62,    u"Tabela",                       true)  \
    KIND(Wydruk,                    63,    u"NIC",                          true)
// clang-format on

enum class TPrintKind : int {
#define MORWEK_PRINT_KIND_ENUMERATOR(name, number, journal, punch) name = number,
    MORWEK_PRINT_KINDS(MORWEK_PRINT_KIND_ENUMERATOR)
#undef MORWEK_PRINT_KIND_ENUMERATOR
};

// The name the printout journal writes before a printout's title ("Faktura");
// empty for a number no row holds.
QString PrintKindName(TPrintKind kind);
// True for the kinds whose sheets never get punch marks.
bool KindHasNoPunchMarks(TPrintKind kind);
// The number of a kind, as the journal and the settings keep it.
constexpr int PrintKindNumber(TPrintKind kind) { return static_cast<int>(kind); }
