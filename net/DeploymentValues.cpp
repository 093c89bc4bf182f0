/*
 * Resolves each deployment value from a constant table of keys and defaults, which the
 * executable's settings file can override. DeploymentKey, DeploymentDefault and DeploymentValue
 * share the lookup in rowOf, and DeploymentUrl joins a path to what DeploymentValue returns.
 * Nothing is cached here: each call to DeploymentValue asks for the setting again.
 */
#include "net/DeploymentValues.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"

namespace {

struct TDeploymentRow {
    TDeployment Which;
    const char16_t *Key;
    const char16_t *Default;
    bool MakersHttps; // a host of the makers: https only
};

// The table: one row per value, in the order of TDeployment.
const TDeploymentRow kRows[] = {
    {TDeployment::MakerSecureHost, u"SerwisVQX", u"https://serwis.morwek.example", true},
    {TDeployment::MakerSecondHost, u"SerwisVQX2", u"https://serwis2.morwek.example", true},
    {TDeployment::MakerUpdateHost, u"SerwerAktualizacji", u"https://aktualizacje.morwek.example", true},
    {TDeployment::MakerMailHost, u"SerwerPocztyVQX", u"poczta.morwek.example", false},
    {TDeployment::MakerMailDomain, u"DomenaPocztyVQX", u"morwek.example", false},
    {TDeployment::MakerMailLogin, u"KontoPocztyVQX", u"program@morwek.example", false},
    {TDeployment::MakerContactAddress, u"AdresKontaktowy", u"vqx@morwek.example", false},
    {TDeployment::MakerContactForm, u"FormularzKontaktowy", u"https://www.morwek.example/kontakt", false},
    {TDeployment::BankRatesHost, u"SerwerNBP", u"https://nbp.morwek.example", false},
    {TDeployment::QuoteHost, u"SerwerNotowan", u"https://notowania.morwek.example", false},
    {TDeployment::ProductShortCode, u"KodProduktu", u"MRW07", false},
    {TDeployment::CaFile, u"PlikCA", u"", false},
    {TDeployment::PostalCodesSite, u"StronaKodowPocztowych", u"https://kody.morwek.example", false},
};

// Searches by Which rather than by index. A value without a row gets the first row, so a new
// enumerator needs a row of its own.
const TDeploymentRow &rowOf(TDeployment which)
{
    for (const TDeploymentRow &row : kRows)
        if (row.Which == which)
            return row;
    return kRows[0];
}

QString withoutTrailingSlash(QString text)
{
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

QString DeploymentKey(TDeployment which) { return QString::fromUtf16(rowOf(which).Key); }

QString DeploymentDefault(TDeployment which) { return QString::fromUtf16(rowOf(which).Default); }

QString DeploymentValue(TDeployment which)
{
    const TDeploymentRow &row = rowOf(which);
    const QString def = QString::fromUtf16(row.Default);
    QString value = def;
    // With no settings file name set, the default stands and nothing is read.
    if (!ExeIniFileName.isEmpty())
        value = ReadExeIniString(QStringLiteral("Serwery"), DeploymentKey(which), def).trimmed();
    // A blank override counts as none, except for CaFile, where empty is a meaningful value.
    if (value.isEmpty() && which != TDeployment::CaFile)
        value = def;
    if (row.MakersHttps && !value.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        LogError(QStringLiteral(u"Serwery: ") + DeploymentKey(which) +
                 QStringLiteral(u" musi być adresem https - użyto ") + def);
        value = def;
    }
    // The CA file is a path, not a host, so its text is returned unchanged.
    return which == TDeployment::CaFile ? value : withoutTrailingSlash(value);
}

QString DeploymentUrl(TDeployment host, const QString &path)
{
    QString p = path;
    // Slashes are stripped on both sides of the join, so exactly one remains: "a/b", "/a/b" and
    // "//a/b" give the same address. An empty path gives the host followed by "/".
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    return DeploymentValue(host) + u'/' + p;
}
