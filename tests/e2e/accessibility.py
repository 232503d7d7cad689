"""What a screen reader reads: the program's accessibility tree over AT-SPI
(the GObject bindings that python3-pyatspi is built on): window names, button
names and their extents on the screen, the keyboard focus (FOCUSED state), a
box's caption (its name), its text (its showing labels), its buttons and
whether it shows an image; whether a control is sensitive, and its actions,
which an assistive tool runs (a button's Press).
"""

from expect import FACTOR, check


class Atspi:
    """Reads the accessibility tree. Made once the session's DISPLAY and
    DBUS_SESSION_BUS_ADDRESS are in the environment: libatspi finds the
    AT-SPI bus through them when it is first used."""

    def __init__(self):
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi as atspi

        self.lib = atspi
        # No call may block for long on a program that does not answer.
        atspi.set_timeout(int(3000 * FACTOR), int(5000 * FACTOR))

    def application(self, pid):
        desktop = self.lib.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and _safe(app.get_process_id) == pid:
                # Read everything afresh from the program, never from a cache
                # that only events would keep up to date.
                app.set_cache_mask(self.lib.Cache.NONE)
                return app
        return None

    def windows(self, app, name=None):
        """The program's showing top-level accessibles, optionally of one name."""
        found = []
        for i in range(_safe(app.get_child_count, 0)):
            child = app.get_child_at_index(i)
            if child is not None and self.showing(child) and (name is None or child.get_name() == name):
                found.append(child)
        return found

    def descendants(self, node, roles):
        result = []
        for i in range(_safe(node.get_child_count, 0)):
            child = node.get_child_at_index(i)
            if child is None:
                continue
            if child.get_role() in roles and self.showing(child):
                result.append(child)
            result.extend(self.descendants(child, roles))
        return result

    def buttons(self, node):
        return self.descendants(node, (self.lib.Role.PUSH_BUTTON,))

    def button(self, node, name):
        matches = [b for b in self.buttons(node) if b.get_name() == name]
        check(len(matches) == 1, f"expected one button {name!r}, found {len(matches)}")
        return matches[0]

    def labels(self, node):
        roles = (self.lib.Role.LABEL, self.lib.Role.STATIC, self.lib.Role.TEXT)
        return [label.get_name() for label in self.descendants(node, roles) if label.get_name()]

    def images(self, node):
        return self.descendants(node, (self.lib.Role.IMAGE, self.lib.Role.ICON))

    def state(self, node, state):
        return _safe(lambda: node.get_state_set().contains(state), False)

    def showing(self, node):
        return self.state(node, self.lib.StateType.SHOWING)

    def focused(self, node):
        return self.state(node, self.lib.StateType.FOCUSED)

    def sensitive(self, node):
        """Whether the control takes input: SENSITIVE and ENABLED."""
        return (self.state(node, self.lib.StateType.SENSITIVE) and
                self.state(node, self.lib.StateType.ENABLED))

    def do_action(self, node, name):
        """Runs the accessible action `name` (such as a button's "Press"), as an
        assistive tool does; False when the control offers no such action (a
        disabled one offers none). A program that runs a handler for it may
        answer only once the handler has returned: a call that times out is no
        error."""
        action = node.get_action_iface()
        names = [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []
        if name not in names:
            return False
        try:
            action.do_action(names.index(name))
        except Exception as e:  # GLib.Error: the call timed out
            print(f"{name} on {node.get_name()!r}: {e}")
        return True

    def extents(self, node):
        """(x, y, width, height) on the screen."""
        r = node.get_extents(self.lib.CoordType.SCREEN)
        return (r.x, r.y, r.width, r.height)


def _safe(call, default=None):
    try:
        return call()
    except Exception:  # an accessible that went away while being read
        return default
