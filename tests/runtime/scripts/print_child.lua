local zt = require "zelvotest"
require "zelvo"

io.write("<1>") print(1, nil, 'a')
io.write("<2>") print()
io.write("<3>") print(1.5, -2147483648, true, false)
io.write("<4>") print(setmetatable({}, {__tostring = function() return "meta" end}))
io.write("<5>") print(setmetatable({}, {__tostring = function() error("tostring failed", 0) end}), "b")
-- a tostring result that is neither a string nor a number adds nothing
io.write("<6>") print(setmetatable({}, {__tostring = function() return {} end}), "x")
io.write("<7>") print("nul\0inside")
io.write("<8>") print(zelvo.bitand(12, 10), zelvo.bitshiftright(-8, 1), zelvo.bitshiftleft(1, 33),
    zelvo.bitnot(1.9), zelvo.bitor(2^40))
io.write("<9>") zelvo.chdir()
io.write("<10>") zelvo.cvarExec("echo hi there")
io.write("<11>") zelvo.cvarExec(5)
io.write("<12>") zelvo.cvarExec({}) zelvo.cvarExec()
-- logging turned on where no file can be made: the console says why it stays off
io.write("<13>") zelvo.cvarExec("log nodir/x.log")
io.write("<14>") zelvo.cvarExec("log .")
io.write("<15>")
io.stdout:flush()
zt.exit(0)
