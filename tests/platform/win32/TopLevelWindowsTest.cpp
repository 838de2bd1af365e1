// Other programs' windows: found by their exact title whatever their class, raised, and asked to
// close with both message parameters 1. The windows live on a second thread with its own
// message loop, or in a second program.
#include "platform/win32/Shell.h"
#include "platform/win32/TopLevelWindows.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace vexo::platform::win32;
using namespace vexo::test::win32;

namespace {

constexpr UINT kGoAway = WM_APP + 1; // ends a test window without a close request

// A top-level window on a thread of its own, as another program's window would be, that records
// the close requests it gets.
class ThreadWindow {
public:
    ThreadWindow(const std::wstring& className, const std::wstring& title, int show)
        : title_(title)
    {
        std::promise<HWND> created;
        std::future<HWND> handle = created.get_future();
        thread_ = std::thread([this, className, show, &created] { run(className, show, created); });
        window_ = handle.get();
    }
    ~ThreadWindow()
    {
        if (window_ && !destroyed_)
            PostMessageW(window_, kGoAway, 0, 0);
        thread_.join();
    }
    ThreadWindow(const ThreadWindow&) = delete;
    ThreadWindow& operator=(const ThreadWindow&) = delete;

    HWND handle() const { return window_; }
    WindowHandle id() const { return reinterpret_cast<WindowHandle>(window_); }
    const std::wstring& title() const { return title_; }
    bool destroyed() const { return destroyed_; }
    int closeRequests() const { return closeRequests_; }
    WPARAM closeWParam() const { return closeWParam_; }
    LPARAM closeLParam() const { return closeLParam_; }

private:
    void run(const std::wstring& className, int show, std::promise<HWND>& created)
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className.c_str();
        RegisterClassExW(&windowClass); // fails harmlessly when an earlier window registered it
        const HWND window = CreateWindowExW(0, className.c_str(), title_.c_str(),
                                            WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320,
                                            200, nullptr, nullptr, windowClass.hInstance, this);
        if (window)
            ShowWindow(window, show);
        created.set_value(window);
        if (!window)
            return;
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<ThreadWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_CLOSE:
            self->closeWParam_ = wParam;
            self->closeLParam_ = lParam;
            ++self->closeRequests_;
            DestroyWindow(window);
            return 0;
        case kGoAway:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            self->destroyed_ = true;
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    std::wstring title_;
    std::thread thread_;
    HWND window_ = nullptr;
    std::atomic<bool> destroyed_{false};
    std::atomic<int> closeRequests_{0};
    std::atomic<WPARAM> closeWParam_{0};
    std::atomic<LPARAM> closeLParam_{0};
};

// Wine opens windows only with a display; without one these tests have nothing to look at.
bool windowsAvailable()
{
    static const bool available = [] {
        const HWND probe = CreateWindowExW(0, L"STATIC", L"probe", WS_OVERLAPPED, 0, 0, 10, 10,
                                           nullptr, nullptr, nullptr, nullptr);
        if (probe)
            DestroyWindow(probe);
        return probe != nullptr;
    }();
    return available;
}

class TopLevelWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!windowsAvailable())
            GTEST_SKIP() << "no windows can be created here (wine without a display)";
    }

    // Titles of their own, so that no window of a program that happens to run is found.
    const std::wstring title = L"Web-Server Vexo " + uniqueSuffix();
};

TEST_F(TopLevelWindows, FindsOnlyTheExactTitleWhateverTheClassAndVisibility)
{
    std::wstring lowerCase = title;
    for (wchar_t& c : lowerCase)
        c = wchar_t(towlower(c));
    std::vector<std::unique_ptr<ThreadWindow>> windows;
    windows.push_back(std::make_unique<ThreadWindow>(L"VexoTestA", title, SW_SHOWNOACTIVATE));
    windows.push_back(std::make_unique<ThreadWindow>(L"VexoTestB", L"Lumbrix-Server " + uniqueSuffix(),
                                                     SW_SHOWNOACTIVATE));
    windows.push_back(std::make_unique<ThreadWindow>(L"VexoTestA", lowerCase, SW_SHOWNOACTIVATE));
    windows.push_back(std::make_unique<ThreadWindow>(L"VexoTestB", title + L' ', SW_SHOWNOACTIVATE));
    windows.push_back(std::make_unique<ThreadWindow>(L"VexoTestA", title.substr(0, title.size() - 1),
                                                     SW_SHOWNOACTIVATE));
    windows.push_back(std::make_unique<ThreadWindow>(L"VexoTestB", title + L"2", SW_HIDE));

    for (const auto& window : windows) {
        ASSERT_TRUE(window->handle());
        EXPECT_EQ(findTopLevelWindow(window->title()), window->id())
            << std::string(window->title().begin(), window->title().end());
    }
    EXPECT_EQ(findTopLevelWindow(L"Web-Server Vexo no such window " + uniqueSuffix()), 0u);
    EXPECT_EQ(findTopLevelWindow(L""), 0u);
}

TEST_F(TopLevelWindows, CloseRequestCarriesBothParametersAsOne)
{
    ThreadWindow window(L"VexoTestA", title, SW_SHOWNOACTIVATE);
    const WindowHandle found = findTopLevelWindow(title);
    ASSERT_EQ(found, window.id());

    EXPECT_TRUE(postCloseRequest(found));
    ASSERT_TRUE(waitUntil([&] { return window.destroyed(); }));
    EXPECT_EQ(window.closeRequests(), 1);
    EXPECT_EQ(window.closeWParam(), WPARAM(1));
    EXPECT_EQ(window.closeLParam(), LPARAM(1));
    EXPECT_EQ(findTopLevelWindow(title), 0u);

    // A window that is gone, or none at all: nothing is posted anywhere, not even to the
    // caller's own queue, which a null window would mean to PostMessageW.
    EXPECT_FALSE(postCloseRequest(found));
    EXPECT_FALSE(raiseWindow(found));
    EXPECT_FALSE(postCloseRequest(0));
    EXPECT_FALSE(raiseWindow(0));
    MSG stray;
    EXPECT_FALSE(PeekMessageW(&stray, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(TopLevelWindows, RaisingRestoresAMinimisedWindowAndKeepsAMaximisedOne)
{
    ThreadWindow minimised(L"VexoTestA", title, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(minimised.handle()));
    const bool raised = raiseWindow(findTopLevelWindow(title));
    EXPECT_FALSE(IsIconic(minimised.handle()));
    EXPECT_TRUE(IsWindowVisible(minimised.handle()));
    // Windows may refuse the foreground to a program in the background; the result says so.
    EXPECT_EQ(raised, GetForegroundWindow() == minimised.handle());

    ThreadWindow maximised(L"VexoTestB", title + L" max", SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(maximised.handle()));
    raiseWindow(maximised.id());
    EXPECT_TRUE(IsZoomed(maximised.handle()));
}

// The editor's case: the updater already runs as a program of its own, is found by its title,
// brought to the front, and later asked to close.
TEST_F(TopLevelWindows, ARunningSecondProgramIsFoundRaisedAndClosed)
{
    TempFolder folder;
    const std::wstring updaterTitle = L"Update WEB-Server Vexo " + uniqueSuffix();
    ASSERT_TRUE(startProgram(helperProgram().wstring(), {L"--window", updaterTitle},
                             folder.path().wstring()));

    WindowHandle found = 0;
    ASSERT_TRUE(waitUntil([&] { return (found = findTopLevelWindow(updaterTitle)) != 0; }));
    const HWND window = reinterpret_cast<HWND>(found);
    EXPECT_TRUE(IsIconic(window)); // the helper starts minimised
    raiseWindow(found);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));

    EXPECT_TRUE(postCloseRequest(found));
    const fs::path report = folder.path() / L"window.out";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(report); }));
    EXPECT_EQ(readBytes(report), "WM_CLOSE 1 1");
    EXPECT_TRUE(waitUntil([&] { return findTopLevelWindow(updaterTitle) == 0; }));
}

} // namespace
