"""What a blind student hears: the page in Firefox ESR with Orca, as a
screen reader's user has it, each case a test of its own.

A host keeps the whole stack for the cases (ctest's fixture
A11y.Orca.start and .stop): a private session bus (dbus-run-session),
Xvfb, the AT-SPI bus started before the browser, speech-dispatcher
(whose one output module writes what it is told to say to a file), Orca
with its debug file, and Firefox ESR with a fresh profile in which
accessibility is forced on and Czech is the language asked for. Each case
loads the page afresh, types with xdotool, reads the tree and the
states through AT-SPI, and asserts facts of what Orca said, which its
debug file records ("SPEECH OUTPUT"). Orca speaks a live region's message
only after it has told of the focus, and drops one on a key press, so a
case types only once Orca has said what it waits for.

    orca_test.py list
    orca_test.py start STATE PAGE NATIVE_PROGRAM EXAMPLE
    orca_test.py stop STATE
    orca_test.py case STATE NAME

A start skips (exit 77), naming the packages, where the stack is missing;
each case then skips with the same reason.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

PACKAGES = {"firefox-esr": "firefox-esr", "Xvfb": "xvfb", "dbus-run-session": "dbus-daemon",
            "xdotool": "xdotool", "orca": "orca", "speech-dispatcher": "speech-dispatcher"}
SPOKEN = re.compile(r"^\S+ - SPEECH OUTPUT: '(.*?)' ?[{\[]")
WAIT_LIMIT = 30  # seconds: a guard against a hang, far beyond any step's need


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(77)


def missing():
    """The Debian packages of the stack that are not here."""
    absent = [package for program, package in PACKAGES.items() if shutil.which(program) is None]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        absent.append("at-spi2-core")
    try:
        subprocess.run(["/usr/bin/python3", "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                       check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError):
        absent += ["python3-gi", "gir1.2-atspi-2.0"]
    return absent


# ---- The host: the stack, kept until stop -------------------------------------

def host(state, page):
    """Runs inside dbus-run-session: starts the stack, writes its state,
    says "ready" on standard output, and ends it all on SIGTERM."""
    home = os.path.join(state, "home")
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               GNOME_ACCESSIBILITY="1", NO_AT_BRIDGE="0", LANGUAGE="en_US", LANG="C.UTF-8")
    log = lambda name: open(os.path.join(state, f"{name}.log"), "w")  # noqa: E731
    children = []

    def start(command, name, **options):
        child = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log(name), stderr=subprocess.STDOUT,
                                 **options)
        children.append(child)
        return child

    # The display: Xvfb says which number it took on the descriptor given.
    read, write = os.pipe()
    start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], "xvfb",
          pass_fds=(write,))
    os.close(write)
    # It writes the number and its line end apart, and dies if the pipe
    # is closed between the two: read to the line's end, or to the end
    # of the pipe where it died.
    said = b""
    while not said.endswith(b"\n"):
        piece = os.read(read, 32)
        if not piece:
            break
        said += piece
    os.close(read)
    display = said.decode().strip()
    if not display:
        raise AssertionError("Xvfb gave no display: see xvfb.log")
    env["DISPLAY"] = f":{display}"
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "atspi")
    wait_for_bus_name(env, "org.a11y.Bus")
    # Orca gives up at once where it finds no registry on that bus yet,
    # which the bus starts on the first question to it.
    probe = ("import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi; "
             "import sys; sys.exit(0 if Atspi.get_desktop(0).get_name() == 'main' else 1)")
    wait_for(lambda: subprocess.run(["/usr/bin/python3", "-c", probe], env=env, capture_output=True).returncode == 0,
             "the accessibility registry to answer")

    # speech-dispatcher with one output module of its own, which writes
    # each text to a file: no sound device is needed, and what reaches
    # speech is recorded beside Orca's own log.
    config = os.path.join(home, "speechd")
    os.makedirs(os.path.join(config, "modules"), exist_ok=True)
    spoken = os.path.join(state, "speechd-spoken.txt")
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        conf.write('AddModule "recorder" "sd_generic" "recorder.conf"\nDefaultModule recorder\n'
                   'DefaultLanguage "cs"\nAudioOutputMethod "libao"\n')
    with open(os.path.join(config, "modules", "recorder.conf"), "w") as conf:
        conf.write('GenericExecuteSynth "echo \\"$DATA\\" >> ' + spoken + '"\n'
                   'GenericCmdDependency "echo"\nGenericLanguage "cs" "cs" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                   'AddVoice "cs" "MALE1" "cs"\nAddVoice "en" "MALE1" "en"\n')
    start(["speech-dispatcher", "-s", "-t", "0", "-C", config, "-L", state], "speechd")

    # Orca finds another Orca by its processes, and --replace ends it: a
    # PID namespace of its own keeps the others out of sight, where this
    # may make one. (Orca alone: an X server in one would take the lock
    # of another namespace's display for a stale one.)
    debug = os.path.join(state, "orca.debug")
    command = ["/usr/bin/python3", os.path.abspath(__file__), "orca", debug]
    if os.geteuid() == 0 and shutil.which("unshare"):
        command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"] + command
    start(command, "orca")
    wait_for(lambda: os.path.exists(debug) and "Screen reader on" in open(debug, errors="replace").read(),
             "Orca to start")

    profile = os.path.join(state, "profile")
    os.makedirs(profile, exist_ok=True)
    prefs = {"accessibility.force_disabled": -1, "intl.accept_languages": "cs", "dom.disable_beforeunload": True,
             "browser.shell.checkDefaultBrowser": False, "browser.aboutwelcome.enabled": False,
             "browser.startup.homepage_override.mstone": "ignore", "datareporting.policy.dataSubmissionEnabled": False,
             "toolkit.telemetry.reportingpolicy.firstRun": False, "app.update.disabledForTesting": True,
             "browser.tabs.warnOnClose": False, "network.proxy.type": 1, "network.proxy.http": "127.0.0.1",
             "network.proxy.http_port": 9, "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": 9,
             "network.proxy.allow_hijacking_localhost": True, "browser.download.useDownloadDir": True,
             "browser.download.dir": os.path.join(state, "downloads"), "browser.download.folderList": 2}
    # Each case reloads the page and starts afresh: the tab's storage would
    # give the page back the lines and cells of the case before.
    prefs["dom.storage.enabled"] = False
    with open(os.path.join(profile, "user.js"), "w") as user:
        for name, value in prefs.items():
            user.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    start(["firefox-esr", "--no-remote", "--profile", profile, "--window-size", "1280,1000", f"file://{page}"],
          "firefox")

    # Ready once the browser has shown the page and Orca has told of its
    # field: the first case then meets a browser warmed up like the rest.
    wait_for(lambda: re.search(r"SPEECH OUTPUT: 'Vstup entry", open(debug, errors="replace").read()),
             "Orca to tell of the page's field", limit=60)

    with open(os.path.join(state, "state.json"), "w") as out:
        json.dump({"page": page, "debug": debug, "spoken": spoken,
                   "env": {name: env[name] for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                                                        "HOME")}}, out)

    def end(*_):
        for child in reversed(children):
            child.terminate()
        for child in children:
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
        os.remove(os.path.join(state, "state.json"))
        sys.exit(0)

    signal.signal(signal.SIGTERM, end)
    print("ready", flush=True)
    # A host whose stop never came does not outlive an hour.
    signal.alarm(3600)
    signal.signal(signal.SIGALRM, end)
    while True:
        signal.pause()


def orca(debug):
    """Runs Orca with its debug file written out line by line, so that a
    case reads what Orca says as soon as it says it (Orca opens the file
    with the buffering of a file, and keeps lines back while it waits)."""
    import builtins
    import runpy
    plain = builtins.open

    def line_by_line(file, mode="r", *rest, **options):
        if file == debug:
            options["buffering"] = 1
        return plain(file, mode, *rest, **options)
    builtins.open = line_by_line
    sys.argv = [shutil.which("orca"), "--replace", f"--debug-file={debug}"]
    runpy.run_path(sys.argv[0], run_name="__main__")


def wait_for(condition, what, limit=WAIT_LIMIT):
    """Waits until CONDITION holds: what the stack does shows in files and
    on the bus, which this polls, with a guard against a hang."""
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"never: {what}")
        time.sleep(0.05)


def wait_for_bus_name(env, name):
    def owned():
        found = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                               env=env, capture_output=True, text=True)
        return "boolean true" in found.stdout
    wait_for(owned, f"the session bus to have {name}")


def start(state, page, native, example):
    absent = missing()
    shutil.rmtree(state, ignore_errors=True)
    os.makedirs(state)
    # What the cases compare with: the native program and the example.
    with open(os.path.join(state, "oracle.json"), "w") as out:
        json.dump({"native": os.path.abspath(native), "example": os.path.abspath(example)}, out)
    if absent:
        reason = f"the screen reader's test needs {' '.join(absent)}"
        with open(os.path.join(state, "skipped"), "w") as out:
            out.write(reason)
        skip(reason)
    command = ["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(__file__), "host", state,
               os.path.abspath(page)]
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=open(os.path.join(state, "host.log"), "w"), start_new_session=True)
    with open(os.path.join(state, "group"), "w") as out:
        out.write(str(child.pid))
    said = child.stdout.readline().decode().strip()
    if said != "ready":
        # What each part of the stack said, to tell which one failed.
        for name in sorted(os.listdir(state)):
            if name.endswith(".log"):
                with open(os.path.join(state, name), errors="replace") as source:
                    lines = [line for line in source if "ignoring unknown child" not in line]
                print(f"---- {name}, its last lines of {len(lines)}:")
                sys.stdout.write("".join(lines[-30:]))
        sys.exit(1)
    child.stdout.close()
    print("the screen reader's stack is up")


def stop(state):
    """Ends the host's group: the host ends the stack, then itself."""
    path = os.path.join(state, "group")
    if os.path.exists(path):
        with open(path) as source:
            group = int(source.read())

        def gone():
            try:
                os.killpg(group, 0)
                return False
            except ProcessLookupError:
                return True
        if not gone():
            os.killpg(group, signal.SIGTERM)
            wait_for(gone, "the host to end")
    shutil.rmtree(state, ignore_errors=True)


# ---- A case: the page, the keys, the tree, what was said ----------------------

class Session:
    """The page in the host's Firefox, as one case meets it."""

    def __init__(self, state):
        with open(os.path.join(state, "state.json")) as source:
            self.state = json.load(source)
        with open(os.path.join(state, "oracle.json")) as source:
            self.oracle = json.load(source)
        os.environ.update(self.state["env"])
        import gi  # noqa: E402 (the case's process joins the host's session bus first)
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.atspi = Atspi
        self.mark = 0

    # -- What Orca said
    def said(self):
        """Everything Orca said since the mark, one text an utterance, as
        its debug file records them. (speech-dispatcher's record holds what
        each next utterance did not cut short.)"""
        with open(self.state["debug"], "rb") as source:
            source.seek(self.mark)
            text = source.read().decode("utf-8", errors="replace")
        return [match.group(1).strip() for line in text.split("\n") if (match := SPOKEN.match(line))]

    def example_lines(self):
        """The lines the native program writes for the example."""
        with open(self.oracle["example"], "rb") as source:
            run = subprocess.run([self.oracle["native"]], stdin=source, capture_output=True, check=True)
        return run.stdout.decode("latin-1").split("\r\n")[:-1]

    def set_mark(self):
        self.mark = os.path.getsize(self.state["debug"])

    def wait_said(self, pattern, what=None, limit=WAIT_LIMIT):
        """Waits until Orca has said something matching PATTERN since the
        mark; returns everything it said until then."""
        wait_for(lambda: re.search(pattern, " ".join(self.said())),
                 what or f"Orca to say {pattern!r}; it said {self.said()!r}", limit)
        return self.said()

    # -- Keys
    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)

    def type(self, text, delay=40):
        subprocess.run(["xdotool", "type", "--delay", str(delay), "--", text], check=True)

    # -- The tree
    def document(self):
        desktop = self.atspi.get_desktop(0)
        for app in (desktop.get_child_at_index(i) for i in range(desktop.get_child_count())):
            if app is not None and app.get_name() == "Firefox":
                found = self.find(app, lambda node: node.get_role() == self.atspi.Role.DOCUMENT_WEB and
                                  node.get_name().startswith("rovnice"))
                if found:
                    return found
        return None

    def find(self, node, test, depth=0):
        if node is None or depth > 40:
            return None
        try:
            if test(node):
                return node
            for i in range(node.get_child_count()):
                found = self.find(node.get_child_at_index(i), test, depth + 1)
                if found:
                    return found
        except Exception:  # an object gone while it is read
            return None
        return None

    def all(self, node, test, depth=0):
        found = []
        if node is None or depth > 40:
            return found
        try:
            if test(node):
                found.append(node)
            for i in range(node.get_child_count()):
                found += self.all(node.get_child_at_index(i), test, depth + 1)
        except Exception:
            pass
        return found

    def focused(self):
        """The role and name of what has the focus in the page, read at once."""
        document = self.document()
        node = self.find(document, lambda n: n.get_state_set().contains(self.atspi.StateType.FOCUSED))
        if node is None:
            return ("document", "")
        return (node.get_role_name(), node.get_name())

    def buttons(self):
        """Every push button shown in the page: its name and whether it can act."""
        document = self.document()
        shown = self.all(document, lambda n: n.get_role() == self.atspi.Role.PUSH_BUTTON and
                         n.get_state_set().contains(self.atspi.StateType.SHOWING))
        return {button.get_name(): button.get_state_set().contains(self.atspi.StateType.ENABLED) for button in shown}

    # -- The page
    def open(self, width=1280):
        """Loads the page afresh at WIDTH, the focus in its field; the mark
        stands before the load."""
        # (No window manager: the window keeps the keyboard's focus only
        # once it is given it again after a change of size.)
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "firefox", "windowsize", "%@",
                        str(width), "1000", "windowfocus", "--sync", "%@"], check=True, capture_output=True)
        # The browser holds the page from its start: each case reloads it
        # (typing its address would cost a key of Orca's a letter). A
        # browser just started may let the first key pass by; a second
        # press only loads the page once more.
        for attempt in range(3):
            self.set_mark()
            self.keys("F5")
            try:
                self.wait_said(r"Vstup entry", "Orca to tell of the field", limit=10)
                break
            except AssertionError:
                if attempt == 2:
                    raise
        # Without a window manager, Orca leaves focus mode once the window
        # takes the focus: the focus goes off the field and back, and the
        # typing waits until Orca is in the field again, in focus mode.
        for attempt in range(3):
            self.keys("shift+Tab")
            wait_for(lambda: self.focused() != ("entry", "Vstup"), "the focus to leave the field")
            self.set_mark()
            self.keys("Tab")
            wait_for(lambda: self.focused() == ("entry", "Vstup"), "the focus back in the field")
            try:
                self.wait_said(r"Vstup entry|Focus mode", limit=5)
                return
            except AssertionError:
                if attempt == 2:
                    raise

    def enter_line(self, text, heard):
        """Types TEXT and Enter, then waits until Orca says HEARD."""
        self.set_mark()
        if text:
            self.type(text)
        self.keys("Return")
        return self.wait_said(heard)


CASES = {}


def case(name):
    def register(function):
        CASES[name] = function
        return function
    return register


@case("opening")
def opening(session):
    """On opening: the field "Vstup", and with it the program's greeting,
    its instruction and its first prompt."""
    session.open()
    # The field's description follows its name by a moment.
    said = " ".join(session.wait_said(r"Prvni radek:"))
    assert "Vstup" in said, said
    for words in ("10 rovnic o 10ti neznamych", "Po stisknuti entru zadavej", "Prvni radek:"):
        assert words in said, f"{words!r} not heard: {said!r}"


@case("typing")
def typing(session):
    """Each typed number, and each new prompt as the program writes it."""
    session.open()
    for number in range(1, 11):
        said = session.enter_line(str(number), r"\breturn\b" if number < 10 else r"Za rovnitkem je cislo:")
        # Orca echoes each key as it is typed.
        keys = "".join(text for text in said[:said.index("return")] if len(text) == 1)
        assert keys.endswith(str(number)), f"{number} not heard key by key: {said!r}"
    said = session.enter_line("11", r"Druhy radek:")
    assert any("Druhy radek:" in text for text in said), said


@case("typo")
def typo(session):
    """After a typo: the report's message and which input it was, and the
    focus on Opravit, which can act."""
    session.open()
    said = session.enter_line("12abc", r"Invalid numeric input\.")
    text = " ".join(said)
    assert "1. vstup" in text and "12abc" in text, text
    # The page's sentence first, then the report, without its position.
    assert text.index("nepřečetl jako číslo") < text.index("Exception EInOutError in module rovnice."), text
    assert not re.search(r"\bat [0-9A-F]{8}\b", text), text
    session.wait_said(r"Opravit push button")
    assert session.focused() == ("push button", "Opravit"), session.focused()
    assert session.buttons().get("Odeslat") is False, session.buttons()


@case("the-end-typed")
def end_typed(session):
    """At the end of a typed run: the result line, and only after it the
    end, on each of two loads of the page (the other cases load it again)."""
    for _ in range(2):
        session.open()
        session.enter_line("3", r"\breturn\b")
        session.set_mark()
        session.keys("ctrl+d")  # the end of the input: every other number is 0
        said = session.wait_said(r"skončil s návratovým kódem 0")
        text = " ".join(said)
        assert re.search(r"Hlavni determinant je: -?\d+.*skončil s návratovým kódem 0", text), text


def tab_to(session, name, back=False, limit=20):
    """Tabs (or, BACK, Shift+Tabs) until the focus is on the control NAME."""
    for _ in range(limit):
        before = session.focused()
        if before[1] == name:
            return
        session.keys("shift+Tab" if back else "Tab")
        wait_for(lambda: session.focused() != before, f"the focus to leave {before}")
    raise AssertionError(f"Tab never reached {name}; the focus is on {session.focused()}")


def run_example(session):
    """Příklad, reached with the keyboard alone; returns what Orca said
    from it to the end of the run."""
    tab_to(session, "Příklad")
    session.set_mark()
    session.keys("Return")
    return session.wait_said(r"skončil s návratovým kódem 0")


@case("the-end-example")
def end_example(session):
    """Příklad from Další… at 480 px: the result line, then the end of the
    run, and the focus on a control that tells where the user is."""
    session.open(width=480)
    tab_to(session, "Další…")
    session.keys("Return")
    wait_for(lambda: "Příklad" in session.buttons(), "the menu to open")
    said = run_example(session)
    text = " ".join(said)
    result = session.example_lines()[-1]
    assert re.search(rf"{re.escape(result)}.*skončil s návratovým kódem 0", text), text
    role, name = session.focused()
    assert role == "push button" and name and session.buttons().get(name), (role, name, session.buttons())
    assert any(f"{name} push button" in text for text in said), said


@case("the-transcript")
def transcript(session):
    """The whole transcript, line by line, the preview's rows among them,
    readable in browse mode."""
    session.open()
    run_example(session)
    log = session.find(session.document(), lambda n: n.get_name() == "Výstup programu")
    lines = []
    for i in range(log.get_child_count()):
        line = log.get_child_at_index(i)
        lines.append(session.atspi.Text.get_text(line, 0, session.atspi.Text.get_character_count(line)))
    # Every line the native program writes, in order; an empty one is no
    # object a screen reader reads.
    assert lines == [line for line in session.example_lines() if line], lines
    # In browse mode, line by line from the start of the transcript.
    tab_to(session, "Výstup programu", back=True)
    session.set_mark()
    session.keys("Down")
    session.wait_said(r"10 rovnic o 10ti neznamych|Po stisknuti entru")


@case("the-table")
def table(session):
    """The table: each cell heard with its row and column, a marked cell's
    reason heard, and the result after Spočítat."""
    session.open()
    session.set_mark()
    session.keys("Tab")
    while session.focused()[1] != "Tabulka":
        session.keys("Tab")
    session.keys("Return")
    said = session.wait_said(r"1\. řádek, x1")
    session.type("abc")
    # The cell left is said to be unreadable after the one the focus is in.
    session.set_mark()
    session.keys("Tab")
    session.wait_said(r"1\. řádek, x2 entry.*1\. řádek, x1: Program to nepřečte")
    session.set_mark()
    session.keys("shift+Tab")
    said = " ".join(session.wait_said(r"1\. řádek, x1 entry.*nepřečte jako číslo"))
    assert "Invalid numeric input." in said, said
    # The cell mended, Spočítat: the result is heard, then the end.
    session.keys("ctrl+a")
    session.type("2")
    compute = session.find(session.document(), lambda n: n.get_name() == "Spočítat" and
                           n.get_role() == session.atspi.Role.PUSH_BUTTON)
    session.set_mark()
    session.atspi.Action.do_action(compute, 0)
    said = " ".join(session.wait_said(r"skončil s návratovým kódem 0"))
    assert re.search(r"Hlavni determinant je: 0.*skončil s návratovým kódem 0", said), said


@case("the-focus")
def focus(session):
    """The focus after each action, at 1280 and at 480 px: on a control that
    says where the user is, never the document."""
    for width in (1280, 480):
        session.open(width=width)
        session.enter_line("x", r"Opravit push button")
        assert session.focused() == ("push button", "Opravit"), (width, session.focused())
        session.set_mark()
        session.keys("Return")  # Opravit: the field again, the typo in it to mend
        wait_for(lambda: session.focused() == ("entry", "Vstup"), f"the focus in the field at {width} px")
        # Orca tells of it: the field, and the prompt where the dialogue stands.
        session.wait_said(r"Vstup entry")
        session.wait_said(r"Prvni radek:")
        session.keys("ctrl+a", "BackSpace")
        session.enter_line("5", r"\breturn\b")
        assert session.focused() == ("entry", "Vstup"), (width, session.focused())


def live_region(session):
    document = session.document()
    return session.find(document, lambda n: dict(n.get_attributes() or {}).get("live") == "polite")


def texts_shown(session, node, depth=0):
    """Every text of the page's tree below NODE, as browse mode reads it."""
    found = []
    if node is None or depth > 40:
        return found
    try:
        if node.get_role() in (session.atspi.Role.STATIC, session.atspi.Role.TEXT, session.atspi.Role.PARAGRAPH,
                               session.atspi.Role.SECTION, session.atspi.Role.LABEL):
            found.append(session.atspi.Text.get_text(node, 0, session.atspi.Text.get_character_count(node)))
        for i in range(node.get_child_count()):
            found += texts_shown(session, node.get_child_at_index(i), depth + 1)
    except Exception:
        pass
    return found


@case("said-then-gone")
def said_then_gone(session):
    """After a run, what was said leaves the live region, and nothing of
    it, nor of the field's description, is the page's text to read again:
    the prompts and the burst stand only where the program wrote them."""
    session.open()
    run_example(session)
    wait_for(lambda: live_region(session) is not None and live_region(session).get_child_count() == 0,
             "the live region to be empty once its message was said")
    log = session.find(session.document(), lambda n: n.get_name() == "Výstup programu")
    outside = [text for text in texts_shown(session, session.document()) if text]
    inside = set(texts_shown(session, log))
    stray = [text for text in outside if text not in inside and re.search(r"Program vypsal|Prvni radek|10 rovnic", text)]
    assert stray == [], stray


@case("usable-controls")
def usable_controls(session):
    """No control is there, or says it can act, where it can do nothing."""
    session.open()
    buttons = session.buttons()
    assert buttons.get("Odeslat") is True and buttons.get("Uložit vstup") is False, buttons
    assert "Opravit" not in buttons and "Zastavit" not in buttons and "Spočítat" not in buttons, buttons
    run_example(session)
    buttons = session.buttons()
    assert buttons.get("Odeslat") is False and buttons.get("Konec vstupu") is None, buttons
    assert all(buttons.get(name) for name in ("Uložit výstup", "Spustit znovu", "Příklad", "Tabulka")), buttons


def open_table(session):
    """Tabulka by keys from the field; returns once Orca has told of the
    first cell."""
    session.open()
    tab_to(session, "Tabulka")
    session.set_mark()
    session.keys("Return")
    session.wait_said(r"1\. řádek, x1")


def field_text(session):
    entry = session.find(session.document(), lambda n: n.get_role() == session.atspi.Role.ENTRY and
                         n.get_name() == "Vstup")
    return session.atspi.Text.get_text(entry, 0, session.atspi.Text.get_character_count(entry))


@case("the-table-counts")
def table_counts(session):
    """The table is heard as the system: ten rows of eleven, the first
    cell row 1 and column 1, an empty cell as empty with the 0 the program
    reads there; Shift+Tab from the first cell stops at no unnamed box."""
    open_table(session)
    said = " ".join(session.wait_said(r"Prázdná: program přečte 0\."))
    assert "table with 10 rows 11 columns" in said, said
    assert re.search(r"row 1\..*column 1\b", said), said
    assert "Prázdná: program přečte 0." in said and " 0 " not in f" {said} ", said
    session.keys("shift+Tab")
    wait_for(lambda: session.focused() != ("entry", "1. řádek, x1"), "the focus to leave the first cell")
    role, name = session.focused()
    # Back into the page, for the cases after this one.
    session.keys("Tab")
    wait_for(lambda: session.focused() == ("entry", "1. řádek, x1"), "the focus back in the first cell")
    assert name or role == "document", (role, name)


@case("cell-left")
def cell_left(session):
    """A cell the program cannot read is said when it is left: its row and
    unknown, and the report's words."""
    open_table(session)
    session.type("1,5")
    session.set_mark()
    session.keys("Tab")
    said = " ".join(session.wait_said(r"1\. řádek, x1: Program to nepřečte jako číslo: Invalid numeric input\."))
    assert "1. řádek, x2" in said, said


@case("compute-fault")
def compute_fault(session):
    """Spočítat from a cell with Ctrl+Enter, on a cell it cannot read: the
    cell is named, no greeting and no input number, and the focus is on
    the cell."""
    open_table(session)
    session.type("1,5")
    session.set_mark()
    session.keys("ctrl+Return")
    said = " ".join(session.wait_said(r"skončil s návratovým kódem 1"))
    assert "v buňce 1. řádek, x1 nepřečetl „1,5“ jako číslo" in said, said
    assert "10 rovnic" not in said and "vstup (" not in said, said
    assert session.focused() == ("entry", "1. řádek, x1"), session.focused()


@case("table-to-console")
def table_to_console(session):
    """A number in a cell, Tab on from the last cell to Spočítat and to
    Konzole, Return: the field, in focus mode, and a digit typed reaches
    it."""
    open_table(session)
    session.type("7")
    # (The cell's field, not the table's cell around it, which has its name too.)
    last = session.find(session.document(), lambda n: n.get_name() == "10. řádek, za rovnítkem" and
                        n.get_role() == session.atspi.Role.ENTRY)
    session.atspi.Component.grab_focus(last)
    wait_for(lambda: session.focused() == ("entry", "10. řádek, za rovnítkem"), "the focus on the last cell")
    session.keys("Tab")
    wait_for(lambda: session.focused() == ("push button", "Spočítat"), "Tab from the last cell to Spočítat")
    tab_to(session, "Konzole")
    session.set_mark()
    session.keys("Return")
    session.wait_said(r"Vstup entry")
    assert session.focused() == ("entry", "Vstup"), session.focused()
    session.type("5")
    wait_for(lambda: field_text(session) == "5", f"the 5 in the field; it holds {field_text(session)!r}")


@case("typo-names-opravit")
def typo_names_opravit(session):
    """After a typo, with the focus on Opravit, Orca names Opravit and not
    the field it left."""
    session.open()
    session.enter_line("x", r"Opravit push button")
    said = session.wait_said(r"nepřečetl jako číslo")
    text = " ".join(said)
    after = text[text.index("Opravit push button"):]
    assert "Vstup entry" not in after, text
    assert text.index("Opravit push button") < text.index("nepřečetl jako číslo"), text
    assert session.focused() == ("push button", "Opravit"), session.focused()


def open_steps(session):
    """Příklad, then Postup výpočtu opened by keys; returns once Orca has
    told of the view's button."""
    session.open()
    run_example(session)
    # It stands above the controls, after the transcript.
    tab_to(session, "Postup výpočtu", back=True)
    session.set_mark()
    session.keys("Return")
    session.wait_said(r"expanded")


TERM = re.compile(r"Člen (\d+), (?:přičítá|odečítá) se:")


@case("a-term-said")
def a_term_said(session):
    """Postup výpočtu after Příklad: Tab comes to the list of terms, which
    chooses its first, and Orca says that term whole, once."""
    open_steps(session)
    session.set_mark()
    session.keys("Tab")
    said = session.wait_said(r"mezisoučet 1\.")
    text = " ".join(said)
    assert "Člen 1, přičítá se: 1. řádek x1 (1) krát 2. řádek x2 (1) krát" in text, said
    assert "součin 1, mezisoučet 1." in text, said
    assert len(TERM.findall(text)) == 1, said


@case("terms-by-keys")
def terms_by_keys(session):
    """In the list of terms Down chooses the next without Orca+A: Orca
    stays in focus mode, says each term once and nothing pressed, and a
    quick run of Downs is heard as where it stopped."""
    open_steps(session)
    session.set_mark()
    session.keys("Tab")
    session.wait_said(r"Člen 1, přičítá se")
    for number in (2, 3):
        session.set_mark()
        session.keys("Down")
        said = session.wait_said(rf"Člen {number}, přičítá se.*mezisoučet -?\d+\.")
        text = " ".join(said)
        assert TERM.findall(text) == [str(number)], said
        assert "Browse mode" not in text and "pressed" not in text, said
    # Five Downs in a run: each utterance one term at most, the last term 8.
    session.set_mark()
    subprocess.run(["xdotool", "key", "--delay", "60", "Down", "Down", "Down", "Down", "Down"], check=True)
    said = session.wait_said(r"Člen 8, přičítá se.*mezisoučet -?\d+\.")
    assert all(len(TERM.findall(text)) <= 1 for text in said), said
    assert TERM.findall(" ".join(said))[-1] == "8", said
    assert "Browse mode" not in " ".join(said), said


@case("prompts-once")
def prompts_once(session):
    """A typed row: each prompt the program writes is said once, and the
    field describes the prompt it waits at."""
    session.open()
    session.set_mark()
    for number in range(1, 12):
        session.type(str(number))
        session.keys("Return")
        if number == 10:
            session.wait_said(r"Za rovnitkem je cislo:")
    said = session.wait_said(r"Druhy radek:")
    time.sleep(1)  # a second copy would come within a moment
    text = " ".join(session.said())
    assert text.count("Za rovnitkem je cislo:") == 1, session.said()
    assert text.count("Druhy radek:") == 1, session.said()


@case("opravit-once")
def opravit_once(session):
    """After a typo in the second row, Opravit: the field, and only the
    prompt it waits at, once; none of the dialogue given again."""
    session.open()
    for number in range(1, 12):
        session.type(str(number))
        session.keys("Return")
    session.wait_said(r"Druhy radek:")
    session.enter_line("x", r"Opravit push button")
    session.wait_said(r"nepřečetl jako číslo")
    session.set_mark()
    session.keys("Return")
    session.wait_said(r"Druhy radek:")
    time.sleep(1)
    text = " ".join(session.said())
    assert text.count("Druhy radek:") == 1, session.said()
    assert "10 rovnic" not in text and "Prvni radek" not in text and "Za rovnitkem" not in text, session.said()
    assert session.focused() == ("entry", "Vstup"), session.focused()


@case("table-notes-once")
def table_notes_once(session):
    """Each cell's note is said once with the cell, by Tab as by the
    table's keys; a cell the program cannot read, its fault once as it
    is left."""
    open_table(session)
    session.wait_said(r"Prázdná: program přečte 0\.")
    time.sleep(0.5)
    assert " ".join(session.said()).count("Prázdná: program přečte 0.") == 1, session.said()
    session.type("abc")
    session.set_mark()
    session.keys("Tab")
    session.wait_said(r"Program to nepřečte jako číslo")
    time.sleep(0.5)
    assert " ".join(session.said()).count("nepřečte jako číslo") == 1, session.said()
    # Back on it, the fault is said with the cell; Firefox tells of the
    # description it took while the cell was left only once the cell is
    # focused again, and Orca says that change too: twice at most, never
    # the sign that marks it for the eye.
    session.set_mark()
    session.keys("shift+Tab")
    session.wait_said(r"Program to nepřečte jako číslo")
    time.sleep(0.5)
    text = " ".join(session.said())
    assert 1 <= text.count("nepřečte jako číslo") <= 2 and "!" not in text, session.said()
    # The next empty cells by Tab and by the table's keys.
    for keys in (["Tab"], ["alt+shift+Right"]):
        session.set_mark()
        session.keys(*keys)
        session.wait_said(r"Prázdná: program přečte 0\.")
        time.sleep(0.5)
        assert " ".join(session.said()).count("Prázdná: program přečte 0.") == 1, (keys, session.said())


@case("carried-counted")
def carried_counted(session):
    """Three numbers typed, then Tabulka: Orca says how many went into the
    table, once, and the cell the focus comes to."""
    session.open()
    for number in (3, 4, 5):
        session.enter_line(str(number), r"\breturn\b")
    tab_to(session, "Tabulka")
    session.set_mark()
    session.keys("Return")
    said = session.wait_said(r"Z konzole se do tabulky přenesla 3 čísla\.")
    time.sleep(0.5)
    text = " ".join(session.said())
    assert text.count("přenesla 3 čísla") == 1, session.said()
    assert text.count("Prázdná: program přečte 0.") <= 1, session.said()
    assert session.focused() == ("entry", "1. řádek, x4"), session.focused()


def run_case(state, name):
    if not os.path.exists(os.path.join(state, "state.json")):
        if os.path.exists(os.path.join(state, "skipped")):
            skip(open(os.path.join(state, "skipped")).read())
        print("no screen reader runs: A11y.Orca.start did not run, or failed")
        sys.exit(1)
    session = Session(state)
    try:
        CASES[name](session)
    except AssertionError as failure:
        print(f"FAIL: {name}: {failure}")
        print("Orca said:", session.said()[-40:])
        sys.exit(1)
    print(f"ok: {name}")


if __name__ == "__main__":
    command, *arguments = sys.argv[1:]
    if command == "list":
        print("\n".join(CASES))
    elif command == "start":
        start(*arguments)
    elif command == "host":
        host(*arguments)
    elif command == "orca":
        orca(*arguments)
    elif command == "stop":
        stop(*arguments)
    elif command == "case":
        run_case(*arguments)
