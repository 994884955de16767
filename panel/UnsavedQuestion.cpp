/*
 * Narrows the given axes to those with unsaved changes and asks once for all of them; with none,
 * or with the link closed, it answers true without a prompt.
 */
#include "panel/UnsavedQuestion.h"

#include "panel/UserPrompt.h"
#include "session/Session.h"

namespace zephan {

bool mayDiscardUnsaved(const Session& session, UserPrompt& prompt, const std::vector<int32_t>& axes,
                       const QString& preamble)
{
    // Keeps the order of `axes`; of 1 and 2 with changes on 2 alone, the question names just 2.
    std::vector<int32_t> holding;
    for (int32_t axis : axes)
        if (session.unsaved().any(axis)) holding.push_back(axis);
    if (!session.isOpen() || holding.empty()) return true;
    return prompt.askYesNoDefaultNo(preamble +
                                        QStringLiteral("Discard the unsaved changes of %1?").arg(axesText(holding)),
                                    QStringLiteral("Unsaved changes"));
}

} // namespace zephan
