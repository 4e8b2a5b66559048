.pragma library

// What the widget shows for one answer of `--print-status --format json --changed-from`: the line as the
// tray's label shows it, with the icon beside it where the app's "Show icon" is on or the line is empty
// (nothing would be left to click).

var appName = "Marlowfin"
var notRunning = "Not running"

function nonEmpty(text) {
    return typeof text === "string" && text !== ""
}

function firstLine(text) {
    return String(text || "").split("\n").filter(function (line) { return line.trim() !== "" })[0] || ""
}

// Before the first answer: the app's name, as the tray shows it while the app starts.
function initial() {
    return { answered: false, running: true, text: appName, icon: true, tooltip: "", tag: "" }
}

function read(stdout, exitCode, stderr) {
    var lines = String(stdout || "").split("\n").filter(function (line) { return line.trim() !== "" })
    var status = null
    if (exitCode === 0 && lines.length > 0) {
        try {
            status = JSON.parse(lines[lines.length - 1])
        } catch (e) {
            status = null
        }
    }
    if (!status || typeof status !== "object" || typeof status.state !== "string"
            || typeof status.line !== "string") {
        // No answer to read: an old or missing program. The widget asks again later, not at once.
        return { answered: false, running: false, text: notRunning, icon: true,
                 tooltip: firstLine(stderr) || "Marlowfin did not answer.", tag: "" }
    }
    var tag = String(status.tag || "")
    if (status.state === "not-running")
        return { answered: true, running: false, text: notRunning, icon: true,
                 tooltip: "Click to start Marlowfin.", tag: tag }
    return { answered: true, running: true, text: status.line,
             icon: status.showIcon !== false || status.line === "",
             tooltip: [status.tooltip, status.error].filter(nonEmpty).join("\n"), tag: tag }
}

// The tag goes on a command line: anything but the app's hex tags asks for the status at once.
function watchCommand(launcher, tag) {
    return launcher + " --print-status --format json --changed-from " + (/^[0-9a-f]+$/.test(tag) ? tag : "none")
}

// The app outlives the panel's command runner, which ends its children and their pipes with it.
function detached(launcher, option) {
    return "setsid -f " + launcher + (option ? " " + option : "") + " </dev/null >/dev/null 2>&1"
}

function toggleCommand(launcher) {
    return detached(launcher, "--toggle")
}

function startCommand(launcher) {
    return detached(launcher, "")
}

function refreshCommand(launcher) {
    return launcher + " --refresh"
}
