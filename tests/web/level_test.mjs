// The first level played to its end in the machine's Chromium with a phone's touches only:
// taps through the menu, the store and the level selection, the crane's joystick dragged
// and its buttons tapped, as scenarios/play_first_level.scenario does with its pointer.
// The page's storage keeps the finished level across a reload. Frames are 1/60 s each (?fixed=1), so a drag held for N drawn frames moves the crane as
// far as the script's "frames N" does. Usage: node tests/web/level_test.mjs BUILD_DIR
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";

const root = process.argv[2] || "build/web";
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
  if (path.includes("..")) { res.writeHead(400).end(); return; }
  try {
    const body = await readFile(join(root, path));
    res.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream" });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.BF_CHROMIUM || "/usr/bin/chromium",
  args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});
const viewport = { width: 844, height: 390 };
const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
const page = await context.newPage();
const errors = [];
page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
page.on("pageerror", (e) => errors.push(e.message));
const touch = await context.newCDPSession(page);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"} - ${what}`);
  if (!ok) failures++;
}
const frames = () => page.evaluate(() => window.bfFrames || 0);
async function waitFrames(n) {
  const until = (await frames()) + n;
  while ((await frames()) < until) await page.waitForTimeout(5);
}
const pressPoint = (path) => page.evaluate((p) =>
  window.bfFrames ? Module.ccall("bf_web_press_point", "string", ["string"], [p]) : "", path);
async function tap(path) {
  let point = "";
  for (let i = 0; i < 300 && !(point = await pressPoint(path)); i++) await page.waitForTimeout(100);
  check(point !== "", `tapped ${path}`);
  if (!point) return;
  const [x, y] = point.split(" ").map(Number);
  await page.touchscreen.tap(x, y);
  await waitFrames(2);
}

// The joystick sits 240 pixels from the bottom-left corner of a 1080-pixel-high screen, and
// the interface scales with the height; a full deflection is 100 of those pixels.
const scale = viewport.height / 1080;
const stick = { x: 240 * scale, y: viewport.height - 240 * scale };
async function drag(dx, dy, heldFrames) {
  await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [stick] });
  await waitFrames(1);
  await touch.send("Input.dispatchTouchEvent",
    { type: "touchMove", touchPoints: [{ x: stick.x + dx * scale, y: stick.y - dy * scale }] });
  await waitFrames(heldFrames);
  await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await waitFrames(1);
}

try {
  await page.goto(base + "index.html?scene=MainMenu&fixed=1");
  for (const path of ["/Canvas/ConsentPanel/Box/Agree", "/Canvas/MainPanel/Play",
    "/Canvas/StorePanel/Select", "/Canvas/LevelsPanel/Level1", "/Canvas/LevelsPanel/Play",
    "/Canvas/Objective_Dialouge/OK"]) await tap(path);
  await drag(0, -100, 76); // down: the carriage runs to the rack
  await tap("/Canvas/CielingCrane_hud/Pick");
  await drag(0, 100, 151); // up: back to the line
  await drag(100, 0, 155); // right: the bridge along the runways
  await tap("/Canvas/CielingCrane_hud/Drop");
  await waitFrames(700); // 11.5 s of the load settling and the line running
  check(await pressPoint("/Canvas/LevelCompleteDialog/Next") !== "", "the level is complete: its dialog offers the next level");
  await page.screenshot({ path: `${root}/level-complete.png` });
  // The finished level is kept in the page's storage, and is there after a reload.
  const stored = () => page.evaluate(() => localStorage.getItem("bikefactory/Level_Number01"));
  check(await stored() === "i:2", `the finished level is stored (${await stored()})`);
  await page.reload();
  await page.waitForFunction(() => window.bfFrames > 2, null, { timeout: 60000 });
  check(await stored() === "i:2", "the finished level is there after a reload");
  check(errors.length === 0, `no errors on the console${errors.length ? ": " + errors.join(" | ") : ""}`);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} level check(s) failed` : "the level was finished by touch");
process.exit(failures ? 1 : 0);
