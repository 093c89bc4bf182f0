/*
 * Holds the start page's service slots in function-local statics, built on first use, and orders
 * the digest's entries.
 */
#include "app/StartPageServices.h"

#include "core/GridTextCompare.h"

TDigestSources &DigestSources()
{
    static TDigestSources sources;
    return sources;
}

// Assigns over the same object, so references taken earlier stay valid.
void ResetDigestSources() { DigestSources() = TDigestSources(); }

bool DigestEntryBefore(const TDigestEntry &a, const TDigestEntry &b)
{
    if (a.Date != b.Date)
        return a.Date > b.Date;
    const bool docA = a.Kind == TDigestEntryKind::Document;
    const bool docB = b.Kind == TDigestEntryKind::Document;
    if (docA != docB)
        return docA;
    // Both are documents here or neither is; for neither the answer is false both ways, so a
    // transfer and a cash entry tie.
    return docA && CompareGridTexts(a.Number, b.Number, 0) > 0;
}

TToolbarServices &ToolbarServices()
{
    static TToolbarServices services;
    return services;
}

TInfoPanelServices &InfoPanelServices()
{
    static TInfoPanelServices services;
    return services;
}

TStartPageHooks &StartPageHooks()
{
    static TStartPageHooks hooks;
    return hooks;
}

void ResetStartPageHooks() { StartPageHooks() = TStartPageHooks(); }
