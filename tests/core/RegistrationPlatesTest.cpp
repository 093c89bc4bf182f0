/*
 * Checks the table of plate codes and the lookups in both directions. The table test pins its
 * size, its ends and its order; the other two go from plate to district and from district to code,
 * with an empty string for no match.
 */
#include "core/RegistrationPlates.h"

#include <gtest/gtest.h>

TEST(RegistrationPlates, TableIsLoadedSortedAndWellFormed)
{
    const TRejestracja &table = RegistrationTable();
    ASSERT_EQ(table.size(), 396);
    EXPECT_EQ(table.first().Code, u"BAU");
    EXPECT_EQ(table.first().District, u"Augustów");
    EXPECT_EQ(table.last().Code, u"ZWA");
    EXPECT_EQ(table.last().District, u"Wałcz");
    for (qsizetype i = 0; i < table.size(); ++i) {
        const TPlateDistrict &row = table.at(i);
        EXPECT_TRUE(row.Code.size() == 2 || row.Code.size() == 3) << row.Code.toStdString();
        for (QChar c : row.Code) {
            EXPECT_TRUE(c >= u'A' && c <= u'Z') << row.Code.toStdString();
        }
        EXPECT_FALSE(row.District.isEmpty());
        if (i > 0) {
            // Equal neighbours are allowed, so a code may stand in more than one row.
            EXPECT_LE(table.at(i - 1).Code, row.Code) << row.Code.toStdString();
        }
    }
}

TEST(RegistrationPlates, DistrictOfPlate)
{
    struct Case {
        const char16_t *plate;
        const char16_t *district;
    };
    // BIA1234 must find the row BIA although BI also begins the plate. BIX has no row, so it falls
    // back to BI, and the star marks that inexact match. The bare code BI finds nothing, while ZWA
    // does.
    const Case cases[] = {
        {u"BI12345", u"Białystok"},
        {u"BIA1234", u"Białystok powiat"},
        {u"bia1234", u"Białystok powiat"},
        {u"BI 12345", u"*Białystok"}, // the code is "BI ", found by the prefix search
        {u"BIX1234", u"*Białystok"},
        {u"KTT1234", u"Zakopane"},
        {u"WZ12345", u"Ożarów Mazowiecki"},
        {u"ZWA", u"Wałcz"},
        {u"BI", u""},
        {u"", u""},
        {u"QQ12345", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DistrictOfPlate(c.plate), QString::fromUtf16(c.district))
            << QString::fromUtf16(c.plate).toStdString();
}

TEST(RegistrationPlates, PlateCodeOfDistrict)
{
    EXPECT_EQ(PlateCodeOfDistrict(u"Białystok"), u"BI");
    EXPECT_EQ(PlateCodeOfDistrict(u"BIAŁYSTOK POWIAT"), u"BIA");
    EXPECT_EQ(PlateCodeOfDistrict(u"łódź"), u"EL");
    EXPECT_EQ(PlateCodeOfDistrict(u"Warszawa-Wilanów"), u"WW");
    EXPECT_EQ(PlateCodeOfDistrict(u"Atlantyda"), u"");
    EXPECT_EQ(PlateCodeOfDistrict(u""), u"");
}
