#pragma once
// Print templates: files of print markup in the program folder whose names
// match a mask ("wzorzec_kp*.vqx"), filled with the fields of an object.
// The user's own copy of a template, "mój_" (or else "moj_") + the mask
// without its '*', wins over the delivered files; one delivered file is used
// as it is, several make the user choose. Template files are Windows-1250;
// the user's "mój_" copies UTF-8. Masks match ignoring case.
#include <QString>
#include <QStringList>

class tVqxObject;

// The template found for the mask, read and filled with the fields.
QString LoadPrintTemplate(const QString &mask, const QStringList &fields);
// The filled template printed as one printout under the item and title with
// that many copies; the printer is back at one copy afterwards, whatever
// happened. True when printed.
bool PrintTemplateCopies(tVqxObject *item, const QString &title, const QString &mask, int copies,
                         const QStringList &fields);

// The program's own templates, written into the program folder at start
// where a file of that name is missing (an existing file is never replaced).
void InstallProgramTemplates();
// Their file names.
QStringList ProgramTemplateNames();
// One template authored in the resources (":/templates/" + resource, UTF-8)
// written into the program folder as name in Windows-1250 when no file of
// that name is there, or when the file there is one an older version
// delivered and nobody changed since: its SHA-256 (lower-case hex) is one of
// superseded. A file the user changed is never replaced.
void InstallProgramTemplate(const QString &resource, const QString &name, const QStringList &superseded = {});
