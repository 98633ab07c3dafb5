#pragma once
// Scripted runs of the dock, for demos and tests: commands separated by ';', run one at a
// time on the dock's message loop so that docklet windows live between them.
//
//   add NAME        a new icon for the docklet Docklets\NAME\NAME.dll
//   click N         a left click on icon N (from 1), at the centre of its picture
//   rclick N        a right click on icon N
//   wait MS         lets the message loop run for MS milliseconds
//   hover N X Y     moves the mouse pointer to (X, Y) in the N-th menu window of the docklet's
//                   open cascade (from 1, the first menu), as the user's mouse does
//   shot PATH       saves the screen to a PNG file
//   boxshot PATH    saves the screen to a PNG file when the next message box shows
//   pick PATH       the answer of the next image browse (no dialog)
//   remove N        takes icon N off the dock
//   dialog ACTION   acts in the open dialog (the enabled one, a docklet's setup dialog):
//                   "close" (its system menu), "click ID" (the control with that identifier;
//                   a dialog the click opens runs the rest of the script), "select P1 P2 ..."
//                   (the tree node at those 1-based positions from the top), "shot PATH"
//                   (the dialog's window to a PNG file)
//   save            saves every icon (the docklets get OnSave)
//   exitinbox       while the next message box is up, does what "exit" does (a user choosing
//                   Exit on the bar while a docklet's box waits); the box is closed after
//   exit            saves, destroys every icon and ends the dock
// The end of the script ends the dock too. A command that fails ends it with exit code 2.
#include <string>
#include <vector>

namespace qxdock {

class TDock;

class TDockScript {
public:
    TDockScript(TDock& dock, const std::string& text);
    // Queues the first command.
    void Start();
    // Runs the next command, then queues the one after (at once, or after a wait).
    void Step();

private:
    struct TCommand {
        std::string Verb;
        std::string Argument;
    };
    enum class TNext { Continue, Waiting, Stop };

    TNext Run(const TCommand& command);
    TNext RunDialog(const std::string& argument);
    TNext Fail(const std::string& why);

    TDock& dock_;
    std::vector<TCommand> commands_;
    size_t next_ = 0;
    // A dialog command waits up to two seconds for its dialog to show.
    static constexpr int DialogWaitTries = 100;
    static constexpr unsigned DialogWaitMilliseconds = 20;
    int dialogWaits_ = 0;
    bool stopped_ = false;
};

}  // namespace qxdock
