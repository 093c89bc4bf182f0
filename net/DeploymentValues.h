#pragma once
// The deployment values: the hosts and addresses the program talks to, the
// product's short code and a CA file. One table, defaults on the program's
// example domain; each value can be overridden in the executable's settings
// file, section "Serwery", under its key. The makers' hosts must be https:
// an override that is not is ignored (and logged).
#include <QString>

enum class TDeployment {
    MakerSecureHost,     // "SerwisVQX": the makers' web service (log.php, mail.php, ...)
    MakerSecondHost,     // "SerwisVQX2": its second host, the fallback of the posts
    MakerUpdateHost,     // "SerwerAktualizacji": update packages
    MakerMailHost,       // "SerwerPocztyVQX": the makers' SMTP host
    MakerMailDomain,     // "DomenaPocztyVQX": the makers' mail domain
    MakerMailLogin,      // "KontoPocztyVQX": the login of the makers' mail account
    MakerContactAddress, // "AdresKontaktowy": the makers' contact address
    MakerContactForm,    // "FormularzKontaktowy": the makers' web form
    BankRatesHost,       // "SerwerNBP": the central bank's web server
    QuoteHost,           // "SerwerNotowan": the financial data server (daily quote files)
    ProductShortCode,    // "KodProduktu": names this program to the makers' service
    CaFile,              // "PlikCA": extra authorities for HTTPS (empty: the system's only)
    PostalCodesSite,     // "StronaKodowPocztowych": the web site of the separate postal-code program
};

// The value in force (override or default), without a trailing '/' on hosts.
QString DeploymentValue(TDeployment which);
// The default of the table, and the key in "Serwery".
QString DeploymentDefault(TDeployment which);
QString DeploymentKey(TDeployment which);

// Host + path: DeploymentValue(host) + "/" + path (path without a leading '/').
QString DeploymentUrl(TDeployment host, const QString &path);
