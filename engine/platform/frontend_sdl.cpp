// The window front end on SDL2 + OpenGL 3.3 core: window, GL context, renderer, input devices,
// focus (application pause), screen saver, URL opener and clipboard.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/device.h"
#include "engine/platform/frontend.h"
#include "engine/platform/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/input_field.h"
#include "engine/ui/interface.h"

namespace ash {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

// SDL's video drivers that draw nowhere. With no display (or one that does not answer) SDL falls
// back to one of them without a word, and the game would run unseen for ever; they are taken only
// when SDL_VIDEODRIVER names them.
bool DrawsNowhere(const char* driver) {
  const std::string d = driver ? driver : "";
  return d == "offscreen" || d == "dummy" || d == "evdev";
}

// Compares the whole variable, ignoring case: dummy asked for and dummy given counts as a choice,
// an unset variable does not.
bool AskedForVideoDriver(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked && driver && SDL_strcasecmp(asked, driver) == 0;
}

bool IsEditingKey(SDL_Scancode sc) {
  return sc == SDL_SCANCODE_BACKSPACE || sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
}

// Open does the work that can fail, and the destructor undoes however much of it was done. After
// that PumpEvents feeds the world and applies its requests, and Present shows the frame and keeps
// the frame rate.
class SdlFrontend : public Frontend {
 public:
  SdlFrontend(World& world) : world_(world) {}
  ~SdlFrontend() override;
  bool Open(const FrontendOptions& o, std::string* error);

  bool PumpEvents() override;
  void Present() override;
  void ShowFrame();  // the renderer's last frame into the window, swapped in
  bool Screenshot(const std::string& path) override;

 private:
  // Outside Open the raw pointers are read only through these two. They give null before Open has
  // set the token and after it has expired, so a system destroyed ahead of the window is not
  // touched.
  RenderSystem* render() const { return renderAlive_.expired() ? nullptr : render_; }
  InputSystem* input() const { return inputAlive_.expired() ? nullptr : input_; }
  void Push(InputEvent e) {
    if (InputSystem* in = input()) in->Push(std::move(e));
  }
  void UpdateScreenSize();
  // At two pixels per point and a screen 1440 high, the point (10, 100) becomes (20, 1240).
  glm::vec2 MousePoint(int x, int y) const {  // window points (top-left) -> pixels, bottom-left origin
    return {float(x) * scale_.x, Canvas::screenSize.y - float(y) * scale_.y};
  }
  int FingerId(SDL_FingerID f, bool allocate);
  void Handle(const SDL_Event& e);
  void ApplyRequests();

  World& world_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlStarted_ = false;
  RenderSystem* render_ = nullptr;
  std::weak_ptr<int> renderAlive_;
  InputSystem* input_ = nullptr;
  std::weak_ptr<int> inputAlive_;
  glm::vec2 scale_{1, 1};  // drawable pixels per window point
  std::unordered_map<SDL_FingerID, int> fingers_;
  std::unordered_map<SDL_JoystickID, SDL_GameController*> pads_;
  bool focused_ = true;
  bool quit_ = false;
  bool cursorLocked_ = false;
  bool textInput_ = true;  // SDL starts with text input on; the first pump settles it
  // Start values unlike the Device constants and the intervals 0 and 1, so the first ApplyRequests
  // passes both settings on to SDL.
  int sleepApplied_ = 0x7fffffff;
  int swapInterval_ = -2;
  std::chrono::steady_clock::time_point nextFrameDue_ = std::chrono::steady_clock::now();
};

bool SdlFrontend::Open(const FrontendOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as touches only
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // the sleep timeout decides
  if (SDL_InitSubSystem(kSubsystems) != 0)
    return fail(std::string("SDL cannot open the display: ") + SDL_GetError());
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (DrawsNowhere(driver) && !AskedForVideoDriver(driver))
    return fail(std::string("no display found (DISPLAY and WAYLAND_DISPLAY name none that answers; SDL could only "
                            "offer its '") + driver + "' driver, which shows nothing)");

  // SDL reads these when it creates the window and the context, so they must be set before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own frame first

  int w = o.width, h = o.height;
  // One bad side replaces both: 300x900 opens as 1280x720.
  if (w < 320 || h < 240 || w > 16384 || h > 16384) {
    log::warn("window size {}x{} is out of range (320x240 .. 16384x16384); using 1280x720", w, h);
    w = 1280;
    h = 720;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) return fail(std::string("SDL cannot create a window: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  // epoxy needs a current context, which SDL_GL_CreateContext has just made, and gives 10 * major
  // + minor: 33 for 3.3, 46 for 4.6.
  if (epoxy_gl_version() < 33) return fail("the OpenGL driver offers version " + std::to_string(epoxy_gl_version()) +
                                           ", the game needs 3.3 core");
  log::info("window {}x{}{}, OpenGL {} ({})", w, h, o.fullscreen ? " fullscreen" : "",
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  UpdateScreenSize();

  FontLibrary::Instance().LoadDefaults();
  input_ = &InputSystem::Of(world_);
  inputAlive_ = input_->lifetime();
  render_ = &world_.AddSystem<RenderSystem>(world_);
  renderAlive_ = render_->lifetime();
  if (!render_->ok()) return fail("the renderer cannot start: " + render_->error());
  render_->SetPresenter([this] { ShowFrame(); });

  // From here links and clipboard go to the desktop instead of the in-process defaults; the
  // destructor takes both back.
  Application::SetURLOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  Application::SetClipboardBackend({[](const std::string& t) { SDL_SetClipboardText(t.c_str()); },
                                    [] {
                                      char* t = SDL_GetClipboardText();
                                      // Copied before SDL_free, as SDL hands over a buffer that
                                      // the caller must release.
                                      std::string s = t ? t : "";
                                      SDL_free(t);
                                      return s;
                                    }});
  return true;
}

// Runs after a failed Open too, hence the checks. The renderer is told first, while the GL context
// still exists; pads, context and window go before the subsystems they depend on are shut down.
SdlFrontend::~SdlFrontend() {
  Application::SetURLOpener(nullptr);
  Application::SetClipboardBackend({});
  if (RenderSystem* r = render()) r->ContextLost();  // the world may go on without a window
  for (auto& [_, pad] : pads_) SDL_GameControllerClose(pad);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(kSubsystems);
}

// Window sizes are in points, drawable sizes in pixels; they differ on high-density displays.
// 1280x720 points with 2560x1440 pixels give a scale of 2.
void SdlFrontend::UpdateScreenSize() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (dw <= 0 || dh <= 0) return;  // minimised: keep the last size
  Canvas::screenSize = {float(dw), float(dh)};
  scale_ = {ww > 0 ? float(dw) / float(ww) : 1.0f, wh > 0 ? float(dh) / float(wh) : 1.0f};
}

// Gives small ids, stable while the finger is down, for SDL's arbitrary finger numbers. With 1 and
// 3 in use a new finger gets 2. Only a press allocates; -1 marks a motion or release whose press
// was not seen.
int SdlFrontend::FingerId(SDL_FingerID f, bool allocate) {
  if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  int id = 1;  // the lowest free id from 1 (0 is the mouse)
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [_, v] : fingers_) taken = taken || v == id;
    if (!taken) break;
  }
  fingers_[f] = id;
  return id;
}

// Turns one SDL event into zero or more InputEvents. Focus changes also pause or resume the world,
// and a quit only sets a flag for PumpEvents to report. Positions leave here as pixels from the
// bottom left, while SDL counts down from the top.
void SdlFrontend::Handle(const SDL_Event& e) {
  using T = InputEvent::Type;
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateScreenSize();
      // focused_ lets only real changes through, so pause and resume alternate. FocusLost goes to
      // the input system before the world pauses.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
        focused_ = false;
        ev.type = T::FocusLost;
        Push(ev);
        world_.ApplicationPause(true);
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
        focused_ = true;
        world_.ApplicationPause(false);
      }
      break;
    case SDL_MOUSEMOTION:
      // Skips mouse events that SDL makes up from touches; the finger events bring those.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      ev.type = T::MouseMotion;
      ev.position = MousePoint(e.motion.x, e.motion.y);
      ev.delta = {float(e.motion.xrel) * scale_.x, -float(e.motion.yrel) * scale_.y};
      Push(ev);
      if (e.motion.state & SDL_BUTTON_LMASK) {
        InputEvent move;
        move.type = T::PointerMove;
        move.id = Input::kMousePointer;
        move.position = ev.position;
        Push(move);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b < 0) break;
      const glm::vec2 p = MousePoint(e.button.x, e.button.y);
      if (b == 0) {  // the pointer first, so that the button knows whether a widget took the press
        InputEvent ptr;
        ptr.type = down ? T::PointerDown : T::PointerUp;
        ptr.id = Input::kMousePointer;
        ptr.position = p;
        Push(ptr);
      }
      ev.type = T::MouseButton;
      ev.code = b;
      ev.down = down;
      ev.position = p;
      Push(ev);
      break;
    }
    case SDL_TEXTINPUT:
      ev.type = T::Text;
      ev.name = e.text.text;
      Push(ev);
      break;
    case SDL_MOUSEWHEEL:
      ev.type = T::MouseWheel;
      ev.value = e.wheel.preciseY;
      Push(ev);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Holding backspace gives TextEdit and Key on the first press, TextEdit alone for each
      // repeat, and Key on release.
      if (e.type == SDL_KEYDOWN && IsEditingKey(e.key.keysym.scancode)) {  // repeats too: held backspace
        InputEvent edit;
        edit.type = T::TextEdit;
        edit.code = int(e.key.keysym.scancode);
        Push(edit);
      }
      if (e.key.repeat) break;
      ev.type = T::Key;
      ev.code = int(e.key.keysym.scancode);
      ev.down = e.type == SDL_KEYDOWN;
      Push(ev);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      ev.type = e.type == SDL_FINGERDOWN ? T::PointerDown : e.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
      ev.id = id;
      // SDL gives finger positions as 0..1 of the window from the top: y 0.25 on a screen 720 high
      // becomes 540.
      ev.position = {e.tfinger.x * Canvas::screenSize.x, (1 - e.tfinger.y) * Canvas::screenSize.y};
      Push(ev);
      // Freed only after the release was pushed with its id; the next press may then reuse it.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // On arrival cdevice.which is a device index, but on removal it is an instance id, so the
        // pad is stored under the instance id.
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        log::info("gamepad connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      ev.type = T::GamepadButton;
      ev.code = e.cbutton.button;
      ev.down = e.type == SDL_CONTROLLERBUTTONDOWN;
      Push(ev);
      break;
    case SDL_CONTROLLERAXISMOTION:
      ev.type = T::GamepadAxis;
      ev.code = e.caxis.axis;
      // The range is lopsided: -32768 / 32767 falls just below -1 and is clamped, while 32767
      // gives exactly 1.
      ev.value = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      Push(ev);
      break;
    default: break;
  }
}

// Brings SDL in line with what the game asked for. Each setting is compared with the one last
// applied, so SDL is called only on a change.
void SdlFrontend::ApplyRequests() {
  if (InputSystem* in = input(); in && in->cursorLocked != cursorLocked_) {
    cursorLocked_ = in->cursorLocked;
    SDL_SetRelativeMouseMode(cursorLocked_ ? SDL_TRUE : SDL_FALSE);
  }
  // SDL text input (and the system's input method) runs only while a text field has the keyboard.
  const bool typing = InterfaceSystem::Of(world_).focusedField() != nullptr;
  if (typing != textInput_) {
    textInput_ = typing;
    if (typing) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  if (Device::sleepTimeout() != sleepApplied_) {
    sleepApplied_ = Device::sleepTimeout();
    if (sleepApplied_ == Device::kNeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  }
  // A count above 1 still means an interval of 1. Present reads swapInterval_ to decide whether it
  // must do the pacing itself.
  const int interval = world_.time.vSyncCount > 0 ? 1 : 0;
  if (interval != swapInterval_) {
    swapInterval_ = interval;
    SDL_GL_SetSwapInterval(interval);
  }
}

// Requests are applied once SDL's queue is empty. quit_ is never cleared, so after a quit each
// later call returns false too.
bool SdlFrontend::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  ApplyRequests();
  return !quit_;
}

// Serves as the renderer's presenter and as the fallback in Present. The swap happens without a
// renderer too.
void SdlFrontend::ShowFrame() {
  if (RenderSystem* r = render()) r->BlitToWindow(int(Canvas::screenSize.x), int(Canvas::screenSize.y));
  SDL_GL_SwapWindow(window_);
}

void SdlFrontend::Present() {
  RenderSystem* r = render();
  if (!r || !r->TakePresented()) ShowFrame();
  // A frame-rate cap without vertical sync: wait for the next slot.
  const int target = world_.time.targetFrameRate;
  const auto now = std::chrono::steady_clock::now();
  if (target > 0 && swapInterval_ == 0) {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / target));
    // Slots are spaced from the last due time, not from now, so small delays do not add up. At 60
    // the period is about 16.7 ms: work of 10 ms leaves a sleep of about 6.7 ms, work of 30 ms
    // misses the slot.
    nextFrameDue_ += period;
    if (nextFrameDue_ < now) nextFrameDue_ = now;  // late: start a new grid instead of rushing to catch up
    else std::this_thread::sleep_until(nextFrameDue_);
  } else {
    // Without a cap the due time follows the clock, so that a cap set later starts from the
    // present and not from an old slot.
    nextFrameDue_ = now;
  }
}

bool SdlFrontend::Screenshot(const std::string& path) {
  Texture2D frame;
  RenderSystem* r = render();
  if (!r || !r->ReadFrame(frame)) {
    log::error("screenshot '{}': no frame has been drawn yet", path);
    return false;
  }
  if (!WritePNG(path, frame, 3)) return false;
  log::info("screenshot written: {} ({}x{})", path, frame.width, frame.height);
  return true;
}

}  // namespace

// On failure f is dropped on return, and its destructor undoes the steps Open had finished; error,
// if given, has been filled in by then.
std::unique_ptr<Frontend> CreateWindowFrontend(const FrontendOptions& options, World& world, std::string* error) {
  auto f = std::make_unique<SdlFrontend>(world);
  if (!f->Open(options, error)) return nullptr;
  return f;
}

}  // namespace ash
