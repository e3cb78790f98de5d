-- print (zelvo.print) writes one console line: tostring of each argument, tabs between,
-- a line end; the text goes to standard output like all console text. Also the
-- framework functions' own console lines (chdir's usage, cvarExec, a log file that
-- cannot be opened).
local zt = require "zelvotest"

local out, status, err = zt.runLua(zt.here("scripts/print_child.lua"))
zt.eq(status, 0, "child exit status")
if status ~= 0 then io.stderr:write(err) end
local cases = {
    {"<1>", "1\tnil\ta\n"},
    {"<2>", "\n"},
    {"<3>", "1.5\t-2147483648\ttrue\tfalse\n"},
    {"<4>", "meta\n"},
    {"<5>", "tostring failed\tb\n"},
    {"<6>", "\tx\n"},
    {"<7>", "nul\n"},
    {"<8>", "8\t-4\t2\t-2\t-2147483648\n"},
    {"<9>", "usage: PF_chdir(dir)\n"},
    {"<10>", "hi there\n"},
    {"<11>", "unknown cvar \"5\"\n"},
    {"<12>", ""},
    {"<13>", "changing console filename to nodir/x.log\n"
        .. "cannot open the log file nodir/x.log: No such file or directory\n"},
    {"<14>", "changing console filename to .\ncannot open the log file .: Is a directory\n"},
}
for i, c in ipairs(cases) do
    local want = c[1] .. c[2] .. "<" .. (i + 1) .. ">"
    zt.contains(out, want, "print case " .. c[1])
end
zt.finish()
