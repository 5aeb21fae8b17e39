// base/failed_store.cpp: the one decision of what follows a store that failed.
#include "base/failed_store.h"

#include "platform/notice.h"
#include "platform/waits.h"
#include "store/safe_file.h"

#include <algorithm>

AfterFailure after_failed_store(const FailedStore& failed, const std::function<void()>& tell)
{
    if (window_closed()) {
        report_not_stored(failed.words, failed.problems);
        return AfterFailure::reported;
    }
    // One held lock among the problems is enough to offer a retry, even if other files failed for
    // other reasons; an empty list counts as no lock.
    const bool kept_waiting =
        std::any_of(failed.problems.begin(), failed.problems.end(),
                    [](const FileProblem& p) { return p.error == kLockHeld; });
    if (!kept_waiting) {
        if (tell) {
            tell();
        } else {
            tell_not_saved(failed.what, failed.problems, failed.unreadable);
        }
        return AfterFailure::told;
    }
    // Any answer but give_up stores again, also when the window closed during the question; should
    // that store fail too, the window test at the top reports it instead of asking twice.
    if (ask_to_try_again(failed.what, failed.problems) == Retry::give_up) {
        return AfterFailure::given_up;
    }
    return AfterFailure::again;
}
