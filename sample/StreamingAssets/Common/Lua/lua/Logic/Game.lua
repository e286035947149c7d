-- The sample game: the shell runs this file, then calls Game.Init; Game.Close comes at exit.
Game = {}
Network = {}

local ticks = 0
local echoed = false
local kHello = 1001

local function Finish()
  if ticks >= 4 and (echoed or Norvane.AppConst.SocketPort == 0) then Application.Quit() end
end

-- The sample panel's buttons, pressed as a person would, one per tick: Ok twice, then Close.
local function PressPanelButton()
  if SamplePanel == nil or SamplePanel.okButton == nil then return end
  if ticks <= 2 then
    print("sample game: pressing Ok")
    SamplePanel.okButton:Click()
  elseif ticks == 3 then
    print("sample game: pressing Close")
    SamplePanel.closeButton:Click()
  end
end

function Game.Init()
  print("sample game: started on frame " .. Time.frameCount)
  local config = Norvane.LuaHelper.GetConfigManager()
  print("sample game: the setting music is " .. tostring(config:GetValue("music")))
  print("sample game: data folder " .. Util.DataPath)

  -- A panel from a bundle, whose script class is View/SamplePanel and whose labels show texts
  -- of the LanguageManager.
  require("Logic/LanguageManager")
  Norvane.LuaHelper.GetPanelManager():CreatePanel("View/SamplePanel", function(panel)
    print("sample game: the panel " .. panel.name .. " is open")
  end)

  -- A repeating timer: four ticks of half a second, then the game may end the run.
  local id
  id = TimerManager.AddTimerPre(500, 500, function()
    ticks = ticks + 1
    print("sample game: tick " .. ticks .. " at " .. TimerManager.getTimeFmt(math.floor(Time.time)))
    PressPanelButton()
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

-- The keys A, D, W and S going down and up (codes 1 to 8), from the scene's KeyTest: try
-- gameshell --input sample/input/keys.txt.
function Game.OnKeyPress(code)
  print("sample game: key code " .. code)
end

function Game.Close()
  print("sample game: closing after " .. ticks .. " ticks")
end
