-- The host program runs "init.lua" of its working directory in an own state; without
-- one it reports the failure, keeps the frames going, and F2 tries again.
local zt = require "zelvotest"

local host = zt.buildDir() .. "/zelvo-host"
local dirA, dirB = zt.workdir() .. "/with-init", zt.workdir() .. "/without-init"
os.execute("rm -rf " .. zt.quote(dirA) .. " " .. zt.quote(dirB) .. " && mkdir -p "
    .. zt.quote(dirA) .. " " .. zt.quote(dirB))

zt.writeFile(dirA .. "/init.lua", [[
print("host init.lua ran", zelvo.run == nil, type(gl), print == zelvo.print)
function zelvo.display()
    print("host display")
    zelvo.exit()
end
]])
local out, status = zt.capture("cd " .. zt.quote(dirA) .. " && " .. zt.quote(host) .. " 2>/dev/null")
zt.eq(status, 0, "host exit status")
zt.contains(out, "host init.lua ran\ttrue\ttable\ttrue\n", "init.lua ran on the host road")
zt.contains(out, "host display\n", "its display function ran")

-- Without init.lua: the failure line, and the loop runs on until F2 finds the script.
local outFile = dirB .. "/out.txt"
local pidText = zt.capture("cd " .. zt.quote(dirB) .. " && (stdbuf -oL " .. zt.quote(host)
    .. " >out.txt 2>err.txt & echo $!)")
local pid = tonumber(pidText:match("%d+"))
zt.check(pid, "host started")
local function alive() return os.execute("kill -0 " .. pid .. " 2>/dev/null") == 0 end
local want = "ProgSys::init failed: failed to load the file init.lua\n"
for _ = 1, 100 do
    if (zt.readFile(outFile) or ""):find(want, 1, true) then break end
    zt.sleep(0.1)
end
zt.contains(zt.readFile(outFile) or "", want, "the missing start script is reported")
zt.sleep(0.5)
zt.check(alive(), "the frame loop runs on with the runtime down")

zt.writeFile(dirB .. "/init.lua", [[
print("second try ran")
function zelvo.display() zelvo.exit() end
]])
local win = zt.window(pid)
zt.check(win, "host window found")
if win then
    zt.focus(win)
    zt.xdo("key F2")
end
for _ = 1, 150 do
    if not alive() then break end
    zt.sleep(0.1)
end
local ended = not alive()
zt.check(ended, "F2 ran the new init.lua, which ended the loop")
if not ended then os.execute("kill -9 " .. pid) end
zt.contains(zt.readFile(outFile) or "", "second try ran\n", "F2 ran the start script")
zt.finish()
