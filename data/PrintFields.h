#pragma once
// Template fields and the filling of print templates.
//
// Business objects describe themselves to templates as lines "KEY=value"
// (AddStdPola and its kin); a template names a field as "[KEY]". Keys under a
// prefix read prefix + "-" + name ("NABYWCA-NIP"). Keys match ignoring case;
// when a key occurs twice, its first line counts.
//
// Template texts are lines joined by CR LF (a bare LF is read as a line end
// too); filled texts are joined by CR LF. Everything here is pure and never
// raises. The print engine builds its template loading and printing on these.
#include <QString>
#include <QStringList>

// name under prefix: prefix + "-" + name, or name alone when prefix is empty.
QString PrintFieldKey(const QString &prefix, const QString &name);
// Appends the line PrintFieldKey(prefix, name) + "=" + value.
void AddPrintField(QStringList &fields, const QString &prefix, const QString &name, const QString &value);
// The key of a field line: the text before its first '=' (the whole line
// when it has none).
QString PrintFieldLineKey(const QString &line);
// The value of the first line whose key equals key ignoring case; empty when
// there is none.
QString PrintFieldValue(const QStringList &fields, const QString &key);

// The print engine's template switch: while set, fields are filled without
// bold (the foreign-language invoice templates). Off at start.
bool PrintTemplateWithoutBold();
void SetPrintTemplateWithoutBold(bool withoutBold);

// Fills template lines from the fields:
// - a line that begins with "[IF:" + key + "]" is kept, without that mark,
//   only when the key's value up to its own first '=' is not empty;
// - a line "[]" is removed;
// - every "[KEY]" of a known key becomes its value in bold ("<b>" … "</b>",
//   also around an empty value) unless PrintTemplateWithoutBold or the value
//   holds "<b>" itself; "[KEY]" of an unknown key stays as it is;
// - "[§]" becomes "§ n." and "[#]" "n": each counter goes up once per line
//   holding its mark (every mark of the line gets the same number) and
//   starts again after a line holding "<newpage>" or "<halfpage>".
// Values are inserted as they stand and never scanned again for fields, so a
// value that holds "[KEY]" cannot pull in another field; a "[§]" of a value
// (the paragraphs of a multi-line value) takes the next paragraph number, one
// per line of the value that holds it.
QStringList FillPrintTemplateLines(const QStringList &lines, const QStringList &fields);
// The same on a whole template text; a result of several lines has a line
// end after each, a single line none.
QString FillPrintTemplate(const QString &templateText, const QStringList &fields);

// A template text split into its lines (CR LF, or a bare LF).
QStringList TemplateLines(const QString &text);
// Lines joined by CR LF.
QString JoinTemplateLines(const QStringList &lines);
