// Entry of the teacher's console: resolves the documents folder and the classroom interface,
// takes the teacher's account from the command line when one is named (else the login screen
// chooses it), and runs the application with AppDelegate, which builds the window and shows
// the login screen or the console. What
// happens in the class is printed as it comes.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "App/AppDelegate.h"
#include "App/ConsoleLog.h"
#include "App/ConsoleOptions.h"
#include "App/PrivateRuntimeFolder.h"
#include "App/SessionReport.h"
#include "App/StopSignals.h"
#include "Library/LibNET/NetworkInterface.h"
#include "Library/LibTeacherFrame/AccountName.h"
#include "Library/LibTeacherFrame/DocumentsLock.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/ProcessLimits.h"
#include "Platform/UIKit/App/UIApplicationMain.h"
#include "View/Classroom/Classroom.h"
#include "View/Cloud/CloudAppManager.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "View/LoginView/LoginStoryboard.h"
#include "View/Options/OptionsStoryboard.h"

namespace {

// Set on the main thread when the run cannot do what it was asked (an account it cannot log in).
int g_failure = 0;

// What the run holds until its clean stop. Main thread.
struct Run {
    // The cloud part is made, and its discovery starts, when the console first opens it; its
    // screens are the last owner of their widgets once left.
    fnd::Ref<CloudAppManager> cloud;
    std::unique_ptr<SessionReport> report;  // made with the facade, inside the application
    bool stopped = false;
    bool sessionStarted = false;  // said "session started" at least once
    bool startFailed = false;     // said why the session could not start
};
Run g_run;

// A second stop signal came while the students were told: the rest of the stop is cut.
[[noreturn]] void EndAtOnce(int signal) {
    if (g_run.sessionStarted) std::printf("session stopped\n");
    std::fflush(stdout);
    std::fprintf(stderr,
                 "classroom-teacher: a second stop signal (SIG%s): the students are told, the "
                 "rest of the stop is cut\n",
                 sigabbrev_np(signal));
    ConsoleLog::close();
    _exit(128 + signal);
}

// The one clean stop, whichever way the run ends (a stop signal, the end of a timed run, the
// window closed, the display lost): it runs once, as the application terminates, when the
// window and its screens are gone (AppDelegate) and Qt's application still lives, so the cloud
// part's widgets go here too. The class stops first: its students hear it before a second stop
// signal may cut what is slow after. Then a preview the disk browser made goes. After the
// application only when it never reached its loop (nothing with widgets was made).
void StopCleanly() {
    if (g_run.stopped) return;
    g_run.stopped = true;
    Classroom::shareInstance()->stop();
    if (g_run.report) g_run.report->PrintUndelivered();
    g_run.report.reset();
    if (const int held = StopSignals::studentsTold()) EndAtOnce(held);
    AppManager::setShareInstance(nullptr);
    g_run.cloud = nullptr;
    SMBFileMgrCenter::clearTemp();  // a preview never outlives the console
    // A start that failed said so already.
    if (g_run.sessionStarted)
        std::printf("session stopped\n");
    else if (!g_run.startFailed)
        std::printf("stopped before the session started\n");
    std::fflush(stdout);
}

// The display's connection lost (the desktop session ended, the window's client killed): the
// toolkit ends the process, after the clean stop that follows.
void SayDisplayLost(const char* display) {
    std::fflush(stdout);
    std::fprintf(stderr,
                 "classroom-teacher: the connection to the display \"%s\" was lost: the console "
                 "stops\n",
                 display ? display : "");
}

// Why a name was refused; a stored name breaks no rule of a new one, but is still not usable.
const char* NameProblemText(AccountNameProblem problem) {
    return problem == AccountNameProblem::kNone ? "it is not usable"
                                                : AccountNameProblemText(problem);
}

// An interrupted run exits as a shell reports a command ended by that signal.
int ExitStatus(int status) {
    const int signal = StopSignals::received();
    return signal != 0 ? 128 + signal : status;
}

// Leaves Qt's loops, a modal one too.
void Leave() { QCoreApplication::exit(ExitStatus(g_failure)); }

// Main queue, every second for the whole run: leaves Qt's loops once the run failed (or a stop
// signal came, should its wake-up have been lost), quits once a timed run is out of time. It
// always comes again: its first turns run before Qt's loop, where leaving does nothing.
void Tick(bool timed, double secondsLeft) {
    if (StopSignals::received() != 0 || g_failure != 0)
        Leave();
    else if (timed && secondsLeft <= 0)
        QCoreApplication::quit();
    DispatchQueue::main().asyncAfter(1.0, [timed, secondsLeft] { Tick(timed, secondsLeft - 1); });
}

// The build's bundle when neither $CLASSROOM_BUNDLE nor a folder beside the executable has one.
void FindBundle() {
    const char* given = std::getenv("CLASSROOM_BUNDLE");
    if ((given && *given) || NSBundle::mainBundle()->pathForResourceOfType("Info", "plist")) return;
    NSBundle::setMainBundlePath(CLASSROOM_BUILD_BUNDLE_DIR);
}

}  // namespace

int main(int argc, char** argv) {
    StopSignals::catchThem();       // first: a stop at any moment ends the run cleanly
    std::signal(SIGPIPE, SIG_IGN);  // a write to a closed socket fails instead of ending us
    fnd::raiseDescriptorLimit();    // a large class holds more than a session's default 1,024

    const PrivateRuntimeFolder runtimeFolder;  // before any thread reads the environment
    const ConsoleOptions options = ConsoleOptions::parse(argc, argv);
    if (options.help || options.bad) {
        ConsoleOptions::printUsage();
        return options.bad ? 2 : 0;
    }
    // Without a display there is no window to open: run offscreen rather than fail.
    const char* display = std::getenv("DISPLAY");
    if (options.offscreen || ((!display || !*display) && !std::getenv("QT_QPA_PLATFORM")))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (options.phone) UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
    ConsoleLog::quietLibraries(options.verbose);
    // The sound library's probe of a sound server leaves a shared-memory file behind in
    // /dev/shm; the console plays through the system's devices. A choice the user made stays.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (!drivers || !*drivers) setenv("ALSOFT_DRIVERS", "-jack,", 1);

    // One documents folder for the core, the answer sheets and the views.
    const std::string documents =
        fnd::AppPaths::resolveDocuments(options.dataDir, fnd::AppPaths::processEnvironment());
    if (documents.empty() || !MakeDirTree(documents)) {
        const char* why = documents.empty() ? "neither --data-dir nor a home folder names it"
                                            : std::strerror(errno);
        std::fprintf(stderr,
                     "classroom-teacher: cannot use the documents folder \"%s\" (%s): the console "
                     "does not start\n",
                     documents.c_str(), why);
        return 1;
    }
    // Before anything is written there; held until the process ends, however it ends.
    const DocumentsLock documentsLock = DocumentsLock::take(documents);
    if (!documentsLock.problem().empty())
        std::fprintf(stderr, "classroom-teacher: %s\n", documentsLock.problem().c_str());
    // Without the lock another console could undo this one's changes, and it could undo theirs.
    if (documentsLock.state() != DocumentsLock::State::kHeld) return 1;
    fnd::AppPaths::configure({documents, ""});
    // Class data is the teacher's alone: whatever the console makes from here is private, and a
    // documents folder an older run left open to others is closed before anything is written.
    ::umask(077);
    fnd::AppPaths::documents();
    const bool logged = ConsoleLog::open(documents, options.verbose);
    FindBundle();
    CNetworkInterface::SetPreferredName(options.interfaceName);

    std::printf("classroom-teacher\n  documents folder: %s\n", documents.c_str());
    if (logged) std::printf("  diagnostics: %s/%s\n", documents.c_str(), ConsoleLog::kFileName);
    const auto iface = CNetworkInterface::Current();
    if (!iface || iface->ipv4 == 0) {
        std::fprintf(stderr, "classroom-teacher: no classroom interface with an IPv4 address\n");
        return 1;
    }
    std::printf("  classroom interface: %s\n", iface->name.c_str());
    std::fflush(stdout);
    if (StopSignals::received() != 0) {
        std::printf("stopped before the session started\n");
        ConsoleLog::close();
        return ExitStatus(0);
    }

    // The root controller shows these when no account is current.
    RegisterLoginStoryboards();
    // The console opens these from its settings menu.
    RegisterOptionsStoryboard();
    AppManager::setShareInstanceMaker([]() -> AppManager* {
        CommonUtilsUI::installNetworkActivityMark();
        g_run.cloud = fnd::make<CloudAppManager>();
        return g_run.cloud.get();
    });
    fnd::ObserverToken started, terminating;
    uik::setDisplayLostHandler([display] { SayDisplayLost(display); });
    const int status = UIApplicationMain(argc, argv, [&]() -> fnd::Ref<NSObject> {
        // A stop asked for during start-up ends it at once, as one after it does: the loop
        // leaves on its first turn, and what is still to build is not built. The clean stop
        // comes after the delegate's own will-terminate, which lets the window go.
        terminating = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            UIApplicationWillTerminateNotification, nullptr, nullptr,
            [](NSNotification*) { StopCleanly(); });
        StopSignals::whenReceived(Leave);
        if (StopSignals::received() != 0) return {};
        Classroom* classroom = Classroom::shareInstance();
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const bool windowed = !platform || std::string(platform) != "offscreen";
        const std::string screen = options.screenDisplay(windowed ? display : nullptr);
        if (!classroom->UseScreenMachinery(screen))
            std::fprintf(stderr, "classroom-teacher: no screen source for display \"%s\"\n",
                         screen.c_str());
        if (!options.teacher.empty()) {
            using Outcome = Classroom::NamedLogin;
            const std::string teacher = TrimmedAccountName(options.teacher);
            const std::string className = TrimmedAccountName(options.className);
            const Outcome login = classroom->loginNamedAccount(teacher, className);
            // A guarded account logs in on the login screen, when there is one to show.
            if (login != Outcome::kLoggedIn &&
                !(login == Outcome::kPasswordProtected && windowed)) {
                g_failure = 1;
                g_run.startFailed = true;  // said below: no stop to report
            }
            switch (login) {
                case Outcome::kLoggedIn:
                    classroom->setTeacherName(teacher);
                    break;
                case Outcome::kUnusableName:
                    std::fprintf(stderr,
                                 "classroom-teacher: \"%s\" cannot be an account name: %s\n",
                                 teacher.c_str(), NameProblemText(CheckNewAccountName(teacher)));
                    break;
                case Outcome::kNameTaken:
                    std::fprintf(stderr,
                                 "classroom-teacher: \"%s\" in the documents folder is not an "
                                 "account's folder: choose another account name\n",
                                 teacher.c_str());
                    break;
                case Outcome::kUnusableClass:
                    std::fprintf(stderr, "classroom-teacher: \"%s\" cannot be a class name: %s\n",
                                 className.c_str(),
                                 NameProblemText(CheckNewAccountName(className)));
                    break;
                case Outcome::kPasswordProtected:
                    std::fprintf(stderr,
                                 "classroom-teacher: the account \"%s\" has a password: log in "
                                 "on the login screen\n",
                                 teacher.c_str());
                    break;
            }
        }
        classroom->setLocalAddressForStart(iface->ipv4);
        classroom->setAcceptsRequests(options.acceptRequests);
        if (StopSignals::received() != 0) return {};
        g_run.report = std::make_unique<SessionReport>(*classroom);
        started = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            "ClassRoomStart", nullptr, nullptr, [classroom](NSNotification*) {
                if (classroom->started()) {
                    g_run.sessionStarted = true;
                    std::printf("  session started on channel %u\n", classroom->channel());
                    std::fflush(stdout);
                    return;
                }
                std::fprintf(stderr, "classroom-teacher: the session could not start: %s\n",
                             classroom->startFailure().c_str());
                g_run.startFailed = true;
                g_failure = 1;
                Leave();
            });
        Tick(options.seconds > 0, options.seconds);
        return fnd::make<AppDelegate>();
    });
    StopCleanly();
    ConsoleLog::close();
    return ExitStatus(status);
}
