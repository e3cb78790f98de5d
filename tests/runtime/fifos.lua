-- Names of FIFOs with no writer and no reader, and of a device, given to what opens files
-- by name: each refuses at once with its usual message instead of waiting for the other
-- end. The child runs under a deadline, so a wait ends the test (status 124).
local zt = require "zelvotest"

local work = zt.workdir()
for _, name in ipairs({"pipe.raw", "pipe.txt"}) do
    os.remove(work .. "/" .. name)
    local _, status = zt.capture("mkfifo " .. zt.quote(work .. "/" .. name))
    zt.eq(status, 0, "mkfifo " .. name)
end

local out, status, err = zt.runLua(zt.here("scripts/fifos_child.lua"), nil, 30)
zt.eq(status, 0, "child exit status (124: it waited on a FIFO)")
if status ~= 0 then io.stderr:write(err) end
local cases = {
    {"<tex3D>", "failed to open file pipe.raw\n"},
    {"<log>", "changing console filename to pipe.txt\n"
        .. "cannot open the log file pipe.txt: No such device or address\n"},
    {"<device>", "changing console filename to /dev/null\n"
        .. "cannot open the log file /dev/null: not a regular file\n"},
    -- Refused twice, logging is still off: the next "log" tries to turn it on.
    {"<again>", "changing console filename to log.txt\n"},
}
for i, c in ipairs(cases) do
    local after = cases[i + 1] and cases[i + 1][1] or "<end>"
    zt.contains(out, c[1] .. c[2] .. after, "case " .. c[1])
end
zt.eq(zt.readFile(work .. "/log.txt"), "", "the regular log file is made, empty")
zt.finish()
