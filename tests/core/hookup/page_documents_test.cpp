// The documents of a web view, driven as the runtime reports navigations, commits, completions
// and process failures: which document each call, answer, event, held call and veto belongs to,
// told by stories of runtime events.
#include "core/hookup/page_documents.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quivo {
namespace {

using Clock = PageDocuments::Clock;
using ScriptRun = PageDocuments::ScriptRun;
using std::chrono::seconds;

const std::string kLanding = "http://quivo-shell.localhost/";
const std::string kRemote = "https://quivo.korvanex.io/quivo";
const std::string kDownload = "https://quivo.korvanex.io/export.zip";

// What the runtime reports, in the shell's words. `address` is the navigation's target for a
// start, and the web view's address as read for a commit or completion (none: unreadable).
struct Step {
    enum Kind {
        start,
        cancelled_start,  // a navigation cancelled by a decision heard before the documents
        commit,
        complete,
        renderer_exited,
        browser_exited,
        unresponsive,
        other_failure,
        detach,
        attach,
    };
    Kind kind;
    std::optional<std::string> address = std::nullopt;
};

// The documents after the first page, at the landing page, has loaded: document 3 is current.
constexpr DocumentId kLandingDocument = 3;
const std::vector<Step> kLandingLoaded = {
    {Step::start, kLanding}, {Step::commit, kLanding}, {Step::complete, kLanding}};

// Plays `steps` at `now`; gives the documents that ended, in order.
std::vector<DocumentId> play(PageDocuments& documents, const std::vector<Step>& steps,
                             Clock::time_point now = {}) {
    std::vector<DocumentId> ended;
    const auto note = [&ended](std::optional<DocumentId> document) {
        if (document) {
            ended.push_back(*document);
        }
    };
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::start:
                note(documents.navigation_started(step.address.value_or(""), false));
                break;
            case Step::cancelled_start:
                note(documents.navigation_started(step.address.value_or(""), true));
                break;
            case Step::commit:
                note(documents.document_committed(step.address));
                break;
            case Step::complete:
                documents.navigation_completed(step.address);
                break;
            case Step::renderer_exited:
                note(documents.process_failed(ProcessFailureKind::render_exited, now));
                break;
            case Step::browser_exited:
                note(documents.process_failed(ProcessFailureKind::browser_exited, now));
                break;
            case Step::unresponsive:
                note(documents.process_failed(ProcessFailureKind::render_unresponsive, now));
                break;
            case Step::other_failure:
                note(documents.process_failed(ProcessFailureKind::other, now));
                break;
            case Step::detach:
                note(documents.detach());
                break;
            case Step::attach:
                documents.attach();
                break;
        }
    }
    return ended;
}

std::vector<Step> after_landing(std::vector<Step> steps) {
    steps.insert(steps.begin(), kLandingLoaded.begin(), kLandingLoaded.end());
    return steps;
}

// Where the web view is after a story: which documents ended, which is current, the address calls
// are judged by, where a navigation under way goes, and whether texts posted now run.
struct Story {
    const char* name;
    std::vector<Step> steps;
    std::vector<DocumentId> ended;
    DocumentId current;
    std::string top_level;
    std::optional<std::string> incoming;
    bool runs_posted;
};

void PrintTo(const Story& story, std::ostream* out) {
    *out << story.name;
}

class PageDocumentsStory : public testing::TestWithParam<Story> {};

TEST_P(PageDocumentsStory, EndsDocumentsAndKnowsTheAddresses) {
    const Story& story = GetParam();
    PageDocuments documents(4);
    documents.attach();
    EXPECT_EQ(play(documents, story.steps), story.ended);
    EXPECT_EQ(documents.current(), story.current);
    EXPECT_EQ(documents.top_level_address(), story.top_level);
    const std::optional<std::string_view> incoming = documents.incoming_address();
    EXPECT_EQ(incoming ? std::optional<std::string>(*incoming) : std::nullopt, story.incoming);
    EXPECT_EQ(documents.runs_posted_calls(), story.runs_posted);
}

const Story kStories[] = {
    {"NoDocumentIsKnownBeforeTheFirstCommit", {}, {}, 1, "", std::nullopt, true},
    {"TheFirstNavigationEndsTheEmptyDocumentAndItsCommitTheNumberItRanUnder",
     {{Step::start, kLanding}},
     {1},
     2,
     "",
     kLanding,
     false},
    {"APlainNavigationEndsTheLeavingDocumentAtItsStartAndWhatRanMeanwhileAtTheCommit",
     after_landing({{Step::start, kRemote}, {Step::commit, kRemote}, {Step::complete, kRemote}}),
     {1, 2, 3, 4},
     5,
     kRemote,
     std::nullopt,
     true},
    {"TheWebViewsAddressWinsOverTheTargetAtTheCommit",
     after_landing({{Step::start, kRemote}, {Step::commit, kRemote + "/after-redirect"}}),
     {1, 2, 3, 4},
     5,
     kRemote + "/after-redirect",
     std::nullopt,
     true},
    {"AnUnreadableAddressAtTheCommitIsTheTargets",
     after_landing({{Step::start, kRemote}, {Step::commit, std::nullopt}}),
     {1, 2, 3, 4},
     5,
     kRemote,
     std::nullopt,
     true},
    // The decision denied it, or the page's own handler did: the page stays, and so does all it
    // kept (its subscriptions, menu bar and resources).
    {"ANavigationCancelledBeforeTheDocumentsHeardOfItEndsNothing",
     after_landing({{Step::cancelled_start, kRemote}, {Step::complete, kLanding}}),
     {1, 2},
     kLandingDocument,
     kLanding,
     std::nullopt,
     true},
    {"ACancelledNavigationWhileAnotherRunsLeavesThatOneUnderWay",
     after_landing({{Step::start, kRemote}, {Step::cancelled_start, kDownload}}),
     {1, 2, 3},
     4,
     kLanding,
     kRemote,
     false},
    // A download or an answer without content: no new document, the old one stays under the
    // number it got at the start, at its own address.
    {"ANavigationThatNeverCommitsKeepsTheOldPageUnderTheNumberOfItsStart",
     after_landing({{Step::start, kDownload}, {Step::complete, kLanding}}),
     {1, 2, 3},
     4,
     kLanding,
     std::nullopt,
     true},
    {"AnUnreadableAddressAtTheCompletionKeepsTheOldOne",
     after_landing({{Step::start, kDownload}, {Step::complete, std::nullopt}}),
     {1, 2, 3},
     4,
     kLanding,
     std::nullopt,
     true},
    // Back from the history without a commit: the address is read again at the completion, so
    // a local frame in the restored remote page does not count as framed by the landing page.
    {"APageRestoredWithoutACommitTakesItsAddressAtTheCompletion",
     after_landing({{Step::start, kRemote}, {Step::complete, kRemote}}),
     {1, 2, 3},
     4,
     kRemote,
     std::nullopt,
     true},
    {"AnExitedRendererOrBrowserTakesTheDocumentWithIt",
     after_landing({{Step::renderer_exited}, {Step::browser_exited}}),
     {1, 2, 3, 4},
     5,
     kLanding,
     std::nullopt,
     true},
    {"AnUnresponsiveRendererOrAnotherProcessLeavesTheDocument",
     after_landing({{Step::unresponsive}, {Step::other_failure}}),
     {1, 2},
     kLandingDocument,
     kLanding,
     std::nullopt,
     true},
    {"LettingGoOfTheWebViewEndsItsDocumentOnceAndForgetsTheNavigation",
     after_landing(
         {{Step::start, kRemote}, {Step::detach}, {Step::detach}, {Step::renderer_exited}}),
     {1, 2, 3, 4},
     5,
     kLanding,
     std::nullopt,
     true},
    // A recreated web view: numbers go on, the old address is not the new view's.
    {"AWebViewServedAgainKnowsNoAddressAndCountsOn",
     after_landing({{Step::detach}, {Step::attach}, {Step::start, kLanding}}),
     {1, 2, 3, 4},
     5,
     "",
     kLanding,
     false},
};

INSTANTIATE_TEST_SUITE_P(Stories, PageDocumentsStory, testing::ValuesIn(kStories),
                         [](const testing::TestParamInfo<Story>& story) {
                             return std::string(story.param.name);
                         });

// Scripts the shell issues (answers of posted calls, events): run only in the document they are
// meant for, while it is current and no navigation is under way.
TEST(PageDocuments, AScriptRunsOnlyInItsOwnDocumentWhileNoNavigationIsUnderWay) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        DocumentId document;
        ScriptRun expected;
    } cases[] = {
        {"the current document", kLandingLoaded, kLandingDocument, ScriptRun::run},
        {"a document that ended", after_landing({{Step::start, kRemote}, {Step::commit, kRemote}}),
         kLandingDocument, ScriptRun::dropped},
        {"the leaving document, navigating", after_landing({{Step::start, kRemote}}),
         kLandingDocument, ScriptRun::dropped},
        {"the number of the navigation under way", after_landing({{Step::start, kRemote}}),
         kLandingDocument + 1, ScriptRun::dropped},
        {"the old page after a navigation that never committed",
         after_landing({{Step::start, kDownload}, {Step::complete, kLanding}}),
         kLandingDocument + 1, ScriptRun::run},
        {"a page restored without a commit",
         after_landing({{Step::start, kRemote}, {Step::complete, kRemote}}), kLandingDocument + 1,
         ScriptRun::run},
        {"a document whose renderer exited", after_landing({{Step::renderer_exited}}),
         kLandingDocument, ScriptRun::dropped},
        {"the document of a web view let go", after_landing({{Step::detach}}), kLandingDocument + 1,
         ScriptRun::dropped},
        {"a document nobody announced yet", kLandingLoaded, kLandingDocument + 1,
         ScriptRun::dropped},
    };
    for (const auto& c : cases) {
        PageDocuments documents(4);
        documents.attach();
        play(documents, c.steps);
        EXPECT_EQ(documents.run_script(c.document, {}), c.expected) << c.what;
    }
}

// A held call that notes in `closed` when it is let go.
class NotedCall final : public HeldCall {
  public:
    NotedCall(std::string name, std::vector<std::string>& closed)
        : name_(std::move(name)), closed_(closed) {}
    ~NotedCall() override { closed_.push_back(name_); }

  private:
    std::string name_;
    std::vector<std::string>& closed_;
};

TEST(PageDocuments, HeldCallsEndWithTheirDocumentAndOnlyWithIt) {
    std::vector<std::string> closed;
    const auto hold = [&closed](PageDocuments& documents, const std::string& name) {
        ASSERT_TRUE(documents.can_hold()) << name;
        documents.hold(std::make_unique<NotedCall>(name, closed));
    };
    PageDocuments documents(8);
    documents.attach();
    play(documents, kLandingLoaded);
    hold(documents, "landing");
    play(documents, {{Step::cancelled_start, kRemote}, {Step::unresponsive}});
    EXPECT_TRUE(closed.empty()) << "the landing page still lives";

    play(documents, {{Step::start, kRemote}});
    EXPECT_EQ(closed, std::vector<std::string>{"landing"}) << "closed when its document ends";
    hold(documents, "navigating");  // made by the leaving page while the navigation runs
    play(documents, {{Step::commit, kRemote}});
    EXPECT_EQ(closed, (std::vector<std::string>{"landing", "navigating"}));

    hold(documents, "remote");
    play(documents, {{Step::start, kDownload}, {Step::complete, kRemote}});
    EXPECT_EQ(closed.back(), "remote") << "the download's start ended the remote page's number";
    hold(documents, "kept");
    play(documents, {{Step::complete, kRemote}});
    EXPECT_EQ(documents.held(), 1u);
    play(documents, {{Step::renderer_exited}});
    EXPECT_EQ(closed.back(), "kept");

    hold(documents, "at detach");
    play(documents, {{Step::detach}});
    EXPECT_EQ(closed.back(), "at detach");
    EXPECT_EQ(documents.held(), 0u);
}

TEST(PageDocuments, PastTheBoundTheNewCallIsRefusedAndTheOlderStayHeld) {
    std::vector<std::string> closed;
    {
        PageDocuments documents(2);
        documents.attach();
        documents.hold(std::make_unique<NotedCall>("first", closed));
        documents.hold(std::make_unique<NotedCall>("second", closed));
        EXPECT_FALSE(documents.can_hold());
        documents.hold(std::make_unique<NotedCall>("third", closed));
        EXPECT_EQ(closed, std::vector<std::string>{"third"}) << "let go at once";
        EXPECT_EQ(documents.held(), 2u);
        play(documents, {{Step::start, kRemote}});
        EXPECT_TRUE(documents.can_hold()) << "room again once the document went";
        documents.hold(std::make_unique<NotedCall>("fourth", closed));
    }
    EXPECT_EQ(closed, (std::vector<std::string>{"third", "first", "second", "fourth"}))
        << "what is held when the documents go is closed with them";
}

// The close request: kept open only by a listening page of the current document that answers
// for itself. Times are seconds after the landing page loaded.
TEST(PageDocuments, TheCloseVetoBelongsToAPageThatListensAndAnswers) {
    const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
    const auto at = [start](int second) { return start + seconds(second); };
    PageDocuments documents(4);
    EXPECT_FALSE(documents.keeps_window_open(true, start)) << "no web view is served";
    documents.attach();
    play(documents, kLandingLoaded);
    EXPECT_FALSE(documents.keeps_window_open(false, at(0))) << "nobody listens";
    EXPECT_TRUE(documents.keeps_window_open(true, at(0)));

    // Reported unresponsive: no veto until the page is heard from, or until a new document.
    play(documents, {{Step::unresponsive}}, at(1));
    EXPECT_FALSE(documents.keeps_window_open(true, at(2)));
    documents.heard_from();
    EXPECT_TRUE(documents.keeps_window_open(true, at(2)));
    play(documents, {{Step::unresponsive}}, at(3));
    play(documents, {{Step::start, kLanding}, {Step::commit, kLanding}});
    EXPECT_TRUE(documents.keeps_window_open(true, at(4))) << "the next page answers for itself";

    // The request's delivery is watched: not run within the wait, the page hangs.
    const DocumentId page = documents.current();
    documents.close_delivery_started();
    EXPECT_EQ(documents.run_script(page, at(10)), ScriptRun::watched);
    documents.close_delivery_ended();
    EXPECT_EQ(documents.run_script(page, at(10)), ScriptRun::run) << "other events are not";
    EXPECT_TRUE(documents.keeps_window_open(true, at(12)));
    EXPECT_FALSE(documents.keeps_window_open(true, at(13))) << "a hung page vetoes only once";
    documents.watched_script_ran(page - 1);
    EXPECT_FALSE(documents.keeps_window_open(true, at(13))) << "another document's run";
    documents.watched_script_ran(page);
    EXPECT_TRUE(documents.keeps_window_open(true, at(13)));

    // A watched delivery the leaving page never ran does not count against the next one.
    documents.close_delivery_started();
    EXPECT_EQ(documents.run_script(page, at(20)), ScriptRun::watched);
    documents.close_delivery_ended();
    play(documents, {{Step::start, kRemote}, {Step::commit, kRemote}});
    EXPECT_TRUE(documents.keeps_window_open(true, at(30)));
    documents.close_delivery_started();
    EXPECT_EQ(documents.run_script(page, at(30)), ScriptRun::dropped) << "gone: not watched";
    documents.close_delivery_ended();
    EXPECT_TRUE(documents.keeps_window_open(true, at(40)));

    play(documents, {{Step::detach}});
    EXPECT_FALSE(documents.keeps_window_open(true, at(40)));
}

}  // namespace
}  // namespace quivo
