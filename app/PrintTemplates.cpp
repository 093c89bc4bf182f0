/*
 * Finds a print template in the program folder, reads it and fills it with fields, and also puts
 * the program's own templates into that folder. For printing, PrintTemplateCopies sets the copies
 * on the shared printer, LoadPrintTemplate delivers the filled text and PrintMarkup prints it.
 * Installing works the other way round: a UTF-8 resource is written as Windows-1250, the encoding
 * the loader expects of delivered files. File names are appended straight to ProgramFolder(), so
 * that path has to end with a separator.
 */
#include "app/PrintTemplates.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "data/PrintFields.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace {

// Two names are needed because the resource names are plain ASCII while the installed ones may
// hold Polish letters: "wzorzec_potwierdzenie_zaplaty.vqx" is installed as
// "wzorzec_potwierdzenie_zapłaty.vqx". Hence the UTF-16 type of Name.
struct TProgramTemplate {
    const char *Resource; // under ":/templates/"
    const char16_t *Name; // in the program folder
};

const TProgramTemplate ProgramTemplates[] = {
    {"wzorzec_faktury_gwarancja.vqx", u"wzorzec_faktury_gwarancja.vqx"},
    {"wzorzec_faktury_rechnung.vqx", u"wzorzec_faktury_rechnung.vqx"},
    {"wzorzec_faktury_invoice.vqx", u"wzorzec_faktury_invoice.vqx"},
    {"wzorzec_potwierdzenie_wystawienia.vqx", u"wzorzec_potwierdzenie_wystawienia.vqx"},
    {"wzorzec_potwierdzenie_zamowienia.vqx", u"wzorzec_potwierdzenie_zamówienia.vqx"},
    {"wzorzec_potwierdzenie_zaplaty.vqx", u"wzorzec_potwierdzenie_zapłaty.vqx"},
    {"wzorzec_potwierdzenie_wysylki.vqx", u"wzorzec_potwierdzenie_wysyłki.vqx"},
    {"wzorzec_oferta_do_zamowienia.vqx", u"wzorzec_oferta_do_zamówienia.vqx"},
    {"wzorzec_wezwanie_do_zaplaty.vqx", u"wzorzec_wezwanie_do_zaplaty.vqx"},
    {"wzorzec_pisma.vqx", u"wzorzec_pisma.vqx"},
    {"wzorzec_kp.vqx", u"wzorzec_kp.vqx"},
    {"wzorzec_kw.vqx", u"wzorzec_kw.vqx"},
    {"wzorzec_umowa_abonamentowa.vqx", u"wzorzec_umowa_abonamentowa.vqx"},
};

// Only a file that cannot be opened raises here. An empty one gives an empty string, which
// LoadPrintTemplate reports itself.
QString ReadTemplateFile(const QString &path, bool utf8)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral(u"Nie mogę odczytać pliku wzorca!\r\n") + path);
    const QByteArray bytes = file.readAll();
    return utf8 ? QString::fromUtf8(bytes) : DecodeCp1250(bytes);
}

// Restores the printer's single copy on every path.
struct TCopiesBack {
    ~TCopiesBack() { CurrentPrinter().setCopyCount(1); }
};

} // namespace

// Tries the user's copies first and stops at the first hit, so the mask is matched against the
// folder only when there is none. Each failure raises, so a returned text always comes from a
// template that was found and not empty.
QString LoadPrintTemplate(const QString &mask, const QStringList &fields)
{
    const QString folder = ProgramFolder();
    // Any folder in the mask is dropped for the search. For "wzorzec_kp*.vqx" the name without the
    // star is "wzorzec_kp.vqx", so the first file tried is "mój_wzorzec_kp.vqx".
    const QString maskName = QFileInfo(mask).fileName();
    QString name = maskName;
    name.remove(QLatin1Char('*'));
    QString file;
    bool utf8 = false;
    if (QFile::exists(folder + QStringLiteral(u"mój_") + name)) {
        file = folder + QStringLiteral(u"mój_") + name;
        utf8 = true;
    } else if (QFile::exists(folder + QStringLiteral("moj_") + name)) {
        file = folder + QStringLiteral("moj_") + name;
    } else {
        const QStringList found =
            // Without QDir::CaseSensitive the mask matches ignoring case.
            QDir(folder).entryList({maskName}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        if (found.isEmpty())
            RaiseError(QStringLiteral(u"Nie znalazłem pliku wzorca.\r\n") + folder + mask);
        if (found.size() == 1) {
            file = folder + found.first();
        } else {
            const int chosen =
                UiHooks().PickFromList(found, QStringLiteral("Wybierz plik"), QStringLiteral("Wybierz plik wzorca"), 0);
            // An index outside the list, such as -1, leaves file empty, and the check below then
            // raises.
            if (chosen >= 0 && chosen < found.size())
                file = folder + found.at(chosen);
        }
    }
    if (file.isEmpty() || !QFile::exists(file))
        RaiseError(QStringLiteral(u"Nie znalazłem pliku wzorca!\r\n") + mask + QStringLiteral("\r\n") + file);
    const QString text = ReadTemplateFile(file, utf8);
    if (text.isEmpty())
        RaiseError(QStringLiteral("Wzorzec jest pusty!"));
    return FillPrintTemplate(text, fields);
}

bool PrintTemplateCopies(tVqxObject *item, const QString &title, const QString &mask, int copies,
                         const QStringList &fields)
{
    // A failed printout must not leave the next ones with several copies.
    TCopiesBack back;
    // The guard above is already alive here, so the reset to one copy also happens when
    // LoadPrintTemplate raises before anything is printed.
    CurrentPrinter().setCopyCount(copies);
    return PrintMarkup(item, title, LoadPrintTemplate(mask, fields));
}

QStringList ProgramTemplateNames()
{
    QStringList names;
    for (const TProgramTemplate &t : ProgramTemplates)
        names << QString::fromUtf16(t.Name);
    return names;
}

// Decides first whether the target may be written and only then opens the resource. A missing
// resource ends the call quietly.
void InstallProgramTemplate(const QString &resource, const QString &name, const QStringList &superseded)
{
    const QString target = ProgramFolder() + name;
    bool replace = false;
    if (QFile::exists(target)) {
        // This handle lives only inside the block, so the file is closed again before it is
        // replaced below.
        QFile present(target);
        if (superseded.isEmpty() || !present.open(QIODevice::ReadOnly))
            return;
        // toHex gives lower-case digits and the comparison is exact, so a hash listed in upper
        // case would not match and the file would stay.
        const QString hash =
            QString::fromLatin1(QCryptographicHash::hash(present.readAll(), QCryptographicHash::Sha256).toHex());
        if (!superseded.contains(hash))
            return;
        replace = true;
    }
    QFile source(QStringLiteral(":/templates/") + resource);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = EncodeCp1250(QString::fromUtf8(source.readAll()));
    if (replace) {
        // Whole or not at all: the older one stays should the write fail.
        WriteFileAtomically(target, text);
        return;
    }
    QFile out(target);
    if (out.open(QIODevice::WriteOnly))
        out.write(text);
}

// No superseded hashes are passed, so this call only adds missing files and leaves each existing
// one alone.
void InstallProgramTemplates()
{
    for (const TProgramTemplate &t : ProgramTemplates)
        InstallProgramTemplate(QString::fromLatin1(t.Resource), QString::fromUtf16(t.Name));
}
