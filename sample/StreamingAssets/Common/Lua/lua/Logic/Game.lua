-- The sample game: the shell runs this file, then calls Game.Init; Game.Close comes at exit.
Game = {}
Network = {}

local ticks = 0
local echoed = false
local kHello = 1001

local function Finish()
  if ticks >= 4 and (echoed or Norvane.AppConst.SocketPort == 0) then Application.Quit() end
end

function Game.Init()
  print("sample game: started on frame " .. Time.frameCount)
  local config = Norvane.LuaHelper.GetConfigManager()
  print("sample game: the setting music is " .. tostring(config:GetValue("music")))
  print("sample game: data folder " .. Util.DataPath)

  -- A repeating timer: four ticks of half a second, then the game may end the run.
  local id
  id = TimerManager.AddTimerPre(500, 500, function()
    ticks = ticks + 1
    print("sample game: tick " .. ticks .. " at " .. TimerManager.getTimeFmt(math.floor(Time.time)))
    if ticks == 4 then
      TimerManager.RemoveTimer(id)
      Finish()
    end
  end)

  if Norvane.AppConst.SocketPort ~= 0 then
    print("sample game: connecting to " .. Norvane.AppConst.SocketAddress .. ":" .. Norvane.AppConst.SocketPort)
    Norvane.LuaHelper.GetNetManager():SendConnect()
  end
end

-- Every connection event and server message arrives here, once per frame.
function Network.OnSocket(id, buffer)
  if id == 101 then
    print("sample game: connected")
    local hello = Norvane.ByteBuffer.New()
    hello:WriteInt(kHello)
    hello:WriteString("hello from the sample game")
    Norvane.LuaHelper.GetNetManager():SendMessage(hello)
  elseif id == kHello then
    print("sample game: the server answered \"" .. buffer:ReadString() .. "\"")
    echoed = true
    Finish()
  elseif id == 102 or id == 103 then
    print("sample game: connection ended (" .. id .. ")")
  end
end

function Game.Close()
  print("sample game: closing after " .. ticks .. " ticks")
end
