// The program's window as other X clients handle it: destroyed, as a window manager or `xdotool
// windowclose` does, or its whole connection cut, it ends the program as a close does; a resizable
// window is resized and closed as a window manager does when the mouse drags its frame or clicks
// its close button.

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

// The program started in a folder of its own, in the background, until the test ends it.
struct BackgroundProgram {
  std::filesystem::path folder;
  ~BackgroundProgram() {
    const long pid = std::atol(Read((folder / "pid.txt").string()).c_str());
    if (pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);  // gone already when the test passed
  }
};

void Start(const std::filesystem::path& folder, const std::string& environment, const std::string& options) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The program's output goes to files and nothing keeps the test's own output open, so a
  // failing test ends at once instead of when the program's timeout ends it.
  const std::string command = "cd " + folder.string() + " && (" + environment + " timeout 300 " +
                              ORVEL_BINARY_DIR +
                              "/orvel --windowed --width 320 --height 240 --frames 1000000 " + options +
                              " > out.txt 2> err.txt & echo $! > pid.txt; wait $!; echo $? > status.txt)"
                              " < /dev/null > /dev/null 2>&1 &";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

Window WaitForWindow(Display* display, const std::filesystem::path& folder,
                     std::chrono::steady_clock::time_point deadline) {
  Window window = 0;
  while (!window && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window = FindProgramWindow(display, folder);
  }
  return window;
}

std::string WaitForStatus(const std::filesystem::path& folder,
                          std::chrono::steady_clock::time_point deadline) {
  std::string status;
  while (status.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    status = Read((folder / "status.txt").string());
  }
  return status;
}

TEST(WindowClosedOutsideTest, ADestroyedWindowEndsTheProgramAsAClose) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
  const std::filesystem::path folder = std::filesystem::absolute("closedoutside");
  XSetErrorHandler(IgnoreXError);
  Start(folder, "", "--no-sound");
  BackgroundProgram program{folder};

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const Window window = WaitForWindow(display, folder, deadline);
  ASSERT_NE(window, 0u) << Read((folder / "err.txt").string());
  std::this_thread::sleep_for(std::chrono::seconds(1));  // a few frames drawn
  XDestroyWindow(display, window);
  XSync(display, False);

  const std::string status = WaitForStatus(folder, deadline);
  XCloseDisplay(display);
  EXPECT_EQ(status, "0\n") << Read((folder / "err.txt").string());
}

// Another client cutting the program's connection to the display (`xdotool windowkill`): Xlib
// would end the process on the spot; the program ends as a close ends it instead, the sound
// device closed and its capture whole.
TEST(WindowClosedOutsideTest, ACutDisplayConnectionEndsTheProgramAsAClose) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
  const std::filesystem::path folder = std::filesystem::absolute("killedclient");
  XSetErrorHandler(IgnoreXError);
  const std::filesystem::path wave = folder.string() + "-capture.wav";
  const std::filesystem::path config = folder.string() + "-alsoft.conf";
  std::filesystem::remove(wave);
  std::ofstream(config) << "[general]\ndrivers=wave\n[wave]\nfile=" << wave.string() << "\n";
  Start(folder, "ALSOFT_CONF=" + config.string() + " ALSOFT_DRIVERS=wave", "");
  BackgroundProgram program{folder};

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const Window window = WaitForWindow(display, folder, deadline);
  ASSERT_NE(window, 0u) << Read((folder / "err.txt").string());
  std::this_thread::sleep_for(std::chrono::seconds(1));  // a few frames drawn, the music playing
  XKillClient(display, window);
  XSync(display, False);

  const std::string status = WaitForStatus(folder, deadline);
  XCloseDisplay(display);
  const std::string errors = Read((folder / "err.txt").string());
  EXPECT_EQ(status, "0\n") << errors;
  EXPECT_NE(
      errors.find("platform: the connection to the X display was lost; the program ends as when its window "
                  "is closed\n"),
      std::string::npos)
      << errors;
  EXPECT_EQ(errors.find("device not closed"), std::string::npos) << errors;
  // The capture's RIFF size is written when the device closes.
  const std::string bytes = Read(wave.string());
  ASSERT_GT(bytes.size(), 44u) << errors;
  ASSERT_EQ(bytes.compare(0, 4, "RIFF"), 0);
  const uint32_t riffSize = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8 |
                            static_cast<unsigned char>(bytes[6]) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(bytes[7])) << 24;
  EXPECT_EQ(riffSize, bytes.size() - 8);
}

// The size hints a window manager reads: a fixed window has its minimum and maximum at its size.
bool FixedSize(Display* display, Window window) {
  XSizeHints hints = {};
  long supplied = 0;
  if (!XGetWMNormalHints(display, window, &hints, &supplied)) return false;
  return (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
         hints.min_height == hints.max_height;
}

// Waits until the program's output holds `text`; false at the deadline.
bool WaitForOutput(const std::filesystem::path& folder, const std::string& text,
                   std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline) {
    if (Read((folder / "out.txt").string()).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(WindowClosedOutsideTest, AResizableWindowIsResizedAndClosedAsAWindowManagerDoes) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
  XSetErrorHandler(IgnoreXError);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const std::string options = "--width 640 --height 480 --no-sound --trace";

  // The default window is the borderless popup of a fixed size.
  const std::filesystem::path popupFolder = std::filesystem::absolute("popupwindow");
  Start(popupFolder, "", options);
  BackgroundProgram popupProgram{popupFolder};
  const Window popup = WaitForWindow(display, popupFolder, deadline);
  ASSERT_NE(popup, 0u) << Read((popupFolder / "err.txt").string());
  EXPECT_TRUE(FixedSize(display, popup));
  XDestroyWindow(display, popup);
  XSync(display, False);

  const std::filesystem::path folder = std::filesystem::absolute("resizablewindow");
  Start(folder, "", options + " --resizable");
  BackgroundProgram program{folder};
  const Window window = WaitForWindow(display, folder, deadline);
  ASSERT_NE(window, 0u) << Read((folder / "err.txt").string());
  EXPECT_FALSE(FixedSize(display, window)) << "the window manager may resize it";
  ASSERT_TRUE(WaitForOutput(
      folder, "layout 640 x 480: view 1.3333 across for 1 up, menu at 170.0 40.0 470.0 440.0", deadline))
      << Read((folder / "out.txt").string());

  // A wide size: the view widens, and the menu is centred again at its own size.
  XResizeWindow(display, window, 1000, 400);
  XSync(display, False);
  EXPECT_TRUE(WaitForOutput(
      folder, "layout 1000 x 400: view 2.5000 across for 1 up, menu at 350.0 0.0 650.0 400.0", deadline))
      << Read((folder / "out.txt").string());

  // The close button sends the window manager's delete request.
  XEvent close = {};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XSync(display, False);
  const std::string status = WaitForStatus(folder, deadline);
  XCloseDisplay(display);
  EXPECT_EQ(status, "0\n") << Read((folder / "err.txt").string());
}

}  // namespace
