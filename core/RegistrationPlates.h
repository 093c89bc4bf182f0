#pragma once
// Districts of Polish vehicle registration plates.
//
// The table holds the district codes of the plates (two letters for a city,
// three for a county; a county sharing its seat's name with a city carries
// " powiat" after the name) with the district's name, sorted by code. It is
// read once from the program's resources (tablice_rejestracyjne.txt); should
// that fail, the table is empty and the lookups give empty texts. Nothing
// here raises.
#include <QList>
#include <QString>
#include <QStringView>

struct TPlateDistrict {
    QString Code;     // "BI", "BIA"
    QString District; // "Białystok", "Białystok powiat"
};

using TRejestracja = QList<TPlateDistrict>;

// The whole table, in code order.
const TRejestracja &RegistrationTable();

// The code of the row, searched from the last row backwards, whose district
// equals the text ignoring case; "" when none.
QString PlateCodeOfDistrict(QStringView district);

// The district of a plate. The code is the plate's first three characters when
// the third is not a digit, else its first two; "" for plates of 2 characters
// or fewer. The last row with that code (ignoring case) gives the district.
// Without one, every row whose code begins the plate's code adds "*" and its
// district, rows taken from last to first: a plate "BIX…" gives "*Białystok".
QString DistrictOfPlate(QStringView plate);
