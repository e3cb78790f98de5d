-- Shared checks for the script-thread tests: failures are counted and the script ends
-- with an error (exit status 1) when any check failed.
local M = { failures = 0 }

function M.check(cond, what)
  if not cond then
    M.failures = M.failures + 1
    io.stderr:write("FAIL: " .. what .. "\n")
  end
end

function M.eq(got, want, what)
  M.check(got == want, what .. ": got " .. tostring(got) .. ", want " .. tostring(want))
end

-- Starts the console log; M.log() stops it and returns what the console printed.
function M.startLog(zelvo)
  zelvo.cvarExec("log")
end
function M.log(zelvo)
  zelvo.cvarExec("log")
  local f = assert(io.open("console.txt", "rb"))
  local s = f:read("*a")
  f:close()
  return s
end

function M.count(s, piece)
  local n, pos = 0, 1
  while true do
    local a, b = string.find(s, piece, pos, true)
    if not a then return n end
    n, pos = n + 1, b + 1
  end
end

function M.finish()
  if M.failures > 0 then error(M.failures .. " check(s) failed", 0) end
  print("ok")
end

return M
