local zt = require "zelvotest"
require "zelvo"

io.write("<tex3D>") print(select(2, pcall(zelvo.createTex3D, "pipe.raw")))
io.write("<log>") zelvo.cvarExec("log pipe.txt")
io.write("<device>") zelvo.cvarExec("log /dev/null")
os.remove("log.txt")
io.write("<again>") zelvo.cvarExec("log log.txt")
zelvo.cvarExec("log")
io.write("<end>")
io.stdout:flush()
zt.exit(0)
