/*
 * Checks that a path typed in the wrong letter case still leads to the entry on the disk, while an
 * exact path or one without a match comes back unchanged.
 */
#include "core/FileNameResolver.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST(FileNameResolver, ExactNameFirstThenTheEntryMatchingIgnoringCase)
{
    TTempProgramFolder tmp;
    const QString exact = tmp.WriteFile(QStringLiteral(u"program/dane/Firma/Użytkownicy.dat"), "x");
    const QString root = tmp.Program();
    EXPECT_EQ(ResolveExistingFileName(exact), exact);
    // Both folders and the file differ in case here, the Polish ż included.
    EXPECT_EQ(ResolveExistingFileName(root + QStringLiteral(u"DANE/firma/UŻYTKOWNICY.DAT")), exact);
    EXPECT_TRUE(ExistingFileMatches(root + QStringLiteral(u"Dane/FIRMA/użytkownicy.dat")));
    // Nothing matches: the name stays as given.
    const QString missing = root + QStringLiteral("Dane/Firma/Faktury.dat");
    EXPECT_EQ(ResolveExistingFileName(missing), missing);
    EXPECT_FALSE(ExistingFileMatches(missing));
    EXPECT_EQ(ResolveExistingFileName(root + QStringLiteral("DANE/")), root + QStringLiteral("dane/"));
}
