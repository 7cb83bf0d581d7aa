// The program's window destroyed by another X client, as a window manager or `xdotool windowclose`
// does: the program ends as if the window had been closed.

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Other tests' windows come and go on the shared display: one destroyed between listing the
// windows and reading its property must not end this test, as Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The process that made a window, from the _NET_WM_PID property SDL sets; 0 when unknown.
long WindowProcess(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == 0) return 0;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && items == 1 && format == 32)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// The top-level window of a program started in the folder: other tests share the display and
// run the program at the same time, each in a folder of its own.
Window FindProgramWindow(Display* display, const std::filesystem::path& folder) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    const long pid = WindowProcess(display, children[i]);
    std::error_code error;
    const std::filesystem::path cwd =
        pid > 0 ? std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error)
                : std::filesystem::path();
    if (!error && !cwd.empty() && cwd == folder) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

TEST(WindowClosedOutsideTest, ADestroyedWindowEndsTheProgramAsAClose) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
  const std::filesystem::path folder = std::filesystem::absolute("closedoutside");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  XSetErrorHandler(IgnoreXError);
  // The program's output goes to files and nothing keeps the test's own output open, so a
  // failing test ends at once instead of when the program's timeout ends it.
  const std::string command = "cd " + folder.string() + " && (timeout 300 " + ORVEL_BINARY_DIR +
                              "/orvel --windowed --width 320 --height 240 --no-sound --frames 1000000"
                              " > out.txt 2> err.txt & echo $! > pid.txt; wait $!; echo $? > status.txt)"
                              " < /dev/null > /dev/null 2>&1 &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  struct StopProgram {
    std::filesystem::path pidFile;
    ~StopProgram() {
      const long pid = std::atol(Read(pidFile.string()).c_str());
      if (pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);  // gone already when the test passed
    }
  } stopProgram{folder / "pid.txt"};

  Window window = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!window && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window = FindProgramWindow(display, folder);
  }
  ASSERT_NE(window, 0u) << Read((folder / "err.txt").string());
  std::this_thread::sleep_for(std::chrono::seconds(1));  // a few frames drawn
  XDestroyWindow(display, window);
  XSync(display, False);

  std::string status;
  while (status.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    status = Read((folder / "status.txt").string());
  }
  XCloseDisplay(display);
  EXPECT_EQ(status, "0\n") << Read((folder / "err.txt").string());
}

}  // namespace
