// Entry of the teacher's console: resolves the documents folder and the classroom interface,
// takes the teacher's account from the command line when one is named (else the login screen
// chooses it), and runs the application with AppDelegate, which builds the window and shows
// the login screen or the console. What
// happens in the class is printed as it comes.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "App/AppDelegate.h"
#include "App/ConsoleLog.h"
#include "App/ConsoleOptions.h"
#include "App/SessionReport.h"
#include "Library/LibNET/NetworkInterface.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/App/UIApplicationMain.h"
#include "View/Classroom/Classroom.h"
#include "View/Cloud/CloudAppManager.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "View/LoginView/LoginStoryboard.h"
#include "View/Options/OptionsStoryboard.h"

namespace {

// The stop signal received, 0 while none came.
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int signal) { g_stopSignal = signal; }

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;  // the threads' blocking calls go on as before the signal
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Set on the main thread when the run cannot do what it was asked (an account it cannot log in).
int g_failure = 0;

// An interrupted run exits as a shell reports a command ended by that signal.
int ExitStatus(int status) { return g_stopSignal != 0 ? 128 + g_stopSignal : status; }

// Main queue, every second for the whole run: leaves Qt's loops once a stop signal came or the
// run failed, quits once a timed run is out of time. It always comes again: its first turns
// run before Qt's loop, where leaving does nothing.
void Tick(bool timed, double secondsLeft) {
    if (g_stopSignal != 0 || g_failure != 0)
        QCoreApplication::exit(ExitStatus(g_failure));  // every loop, a modal one too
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
    CatchStopSignals();             // first: a stop at any moment ends the run cleanly
    std::signal(SIGPIPE, SIG_IGN);  // a write to a closed socket fails instead of ending us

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

    // One documents folder for the core, the answer sheets and the views.
    const std::string documents =
        fnd::AppPaths::resolveDocuments(options.dataDir, fnd::AppPaths::processEnvironment());
    if (documents.empty() || !MakeDirTree(documents)) {
        std::fprintf(stderr, "classroom-teacher: cannot use the documents folder \"%s\"\n",
                     documents.c_str());
        return 1;
    }
    fnd::AppPaths::configure({documents, ""});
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
    if (g_stopSignal != 0) {
        ConsoleLog::close();
        return ExitStatus(0);
    }

    // The root controller shows these when no account is current.
    RegisterLoginStoryboards();
    // The console opens these from its settings menu.
    RegisterOptionsStoryboard();
    std::unique_ptr<SessionReport> report;  // made with the facade, inside the application
    // The cloud part is made, and its discovery starts, when the console first opens it.
    fnd::Ref<CloudAppManager> cloud;
    AppManager::setShareInstanceMaker([&cloud]() -> AppManager* {
        CommonUtilsUI::installNetworkActivityMark();
        cloud = fnd::make<CloudAppManager>();
        return cloud.get();
    });
    fnd::ObserverToken started;
    const int status = UIApplicationMain(argc, argv, [&]() -> fnd::Ref<NSObject> {
        Classroom* classroom = Classroom::shareInstance();
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const bool windowed = !platform || std::string(platform) != "offscreen";
        const std::string screen = options.screenDisplay(windowed ? display : nullptr);
        if (!classroom->UseScreenMachinery(screen))
            std::fprintf(stderr, "classroom-teacher: no screen source for display \"%s\"\n",
                         screen.c_str());
        if (!options.teacher.empty()) {
            using Outcome = Classroom::NamedLogin;
            const Outcome login = classroom->loginNamedAccount(options.teacher, options.className);
            // A guarded account logs in on the login screen, when there is one to show.
            if (login != Outcome::kLoggedIn && !(login == Outcome::kPasswordProtected && windowed))
                g_failure = 1;
            switch (login) {
                case Outcome::kLoggedIn:
                    classroom->setTeacherName(options.teacher);
                    break;
                case Outcome::kUnusableName:
                    std::fprintf(stderr, "classroom-teacher: \"%s\" cannot be an account name\n",
                                 options.teacher.c_str());
                    break;
                case Outcome::kNameTaken:
                    std::fprintf(stderr,
                                 "classroom-teacher: \"%s\" in the documents folder is not an "
                                 "account's folder: choose another account name\n",
                                 options.teacher.c_str());
                    break;
                case Outcome::kUnusableClass:
                    std::fprintf(stderr, "classroom-teacher: \"%s\" cannot be a class name\n",
                                 options.className.c_str());
                    break;
                case Outcome::kPasswordProtected:
                    std::fprintf(stderr,
                                 "classroom-teacher: the account \"%s\" has a password: log in "
                                 "on the login screen\n",
                                 options.teacher.c_str());
                    break;
            }
        }
        classroom->setLocalAddressForStart(iface->ipv4);
        classroom->setAcceptsRequests(options.acceptRequests);
        report = std::make_unique<SessionReport>(*classroom);
        started = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            "ClassRoomStart", nullptr, nullptr, [classroom](NSNotification*) {
                if (classroom->started())
                    std::printf("  session started on channel %u\n", classroom->channel());
                else
                    std::fprintf(stderr, "classroom-teacher: the session could not start\n");
                std::fflush(stdout);
            });
        Tick(options.seconds > 0, options.seconds);
        return fnd::make<AppDelegate>();
    });
    AppManager::setShareInstance(nullptr);
    cloud = nullptr;
    SMBFileMgrCenter::clearTemp();  // a preview never outlives the console
    Classroom::shareInstance()->stop();
    report.reset();
    std::printf("session stopped\n");
    ConsoleLog::close();
    return ExitStatus(status);
}
