// The first level played to its end in the machine's Chromium with a phone's touches only:
// taps through the menu, the store and the level selection, the crane's joystick dragged
// and its buttons tapped, as scenarios/play_first_level.scenario does with its pointer, and
// on the way a second finger holds "Crane" and taps "Pick" while the first holds the stick.
// The page's storage keeps the finished level across a reload. Frames are 1/60 s each (?fixed=1), so a drag held for N drawn frames moves the crane as
// far as the script's "frames N" does. Usage: node tests/web/level_test.mjs BUILD_DIR
import { launchChromium, openPage, serve } from "./harness.mjs";

const root = process.argv[2] || "build/web";
const { base, server } = await serve(root);

const browser = await launchChromium();
const viewport = { width: 844, height: 390 };
const { context, page, errors } = await openPage(browser, viewport);
const touch = await context.newCDPSession(page);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"} - ${what}`);
  if (!ok) failures++;
}
const frames = () => page.evaluate(() => window.bfFrames || 0);
// Waits for the page to draw n more frames; a page that stops drawing fails the run rather
// than hanging it.
async function waitFrames(n, seconds = 300) {
  const until = (await frames()) + n;
  const deadline = Date.now() + seconds * 1000;
  while ((await frames()) < until) {
    if (Date.now() > deadline) throw new Error(`the page drew no ${n} frames in ${seconds} s`);
    await page.waitForTimeout(5);
  }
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

// Touch points in CSS pixels; CDP takes every finger that is down in each event.
let stick = null; // the joystick's centre, asked of the page once the crane's controls show
const send = (type, touchPoints) => touch.send("Input.dispatchTouchEvent", { type, touchPoints });
async function pointOf(path) {
  let point = "";
  for (let i = 0; i < 300 && !(point = await pressPoint(path)); i++) await page.waitForTimeout(100);
  if (!point) throw new Error(`${path} cannot be pressed`);
  const [x, y] = point.split(" ").map(Number);
  return { x, y };
}
// The stick is dragged by (dx, dy) of its full deflection (1 = all the way, y up) for a
// number of frames; `during(held)` runs with the stick pulled, to press other controls
// meanwhile, and says how many of the frames it took.
async function drag(dx, dy, heldFrames, during = null) {
  const reach = await page.evaluate(() => innerHeight / 1080 * 100); // 100 units, height-fitted
  const held = { id: 0, x: stick.x + dx * reach, y: stick.y - dy * reach };
  await send("touchStart", [{ id: 0, ...stick }]);
  await waitFrames(1);
  await send("touchMove", [held]);
  if (during) heldFrames -= await during(held);
  await waitFrames(heldFrames);
  await send("touchEnd", []);
  await waitFrames(1);
}
// A second finger holds a point for some frames (1: a tap) beside the finger on the stick.
// (Chromium lifts the fingers a touchEnd names, every finger when it names none.)
async function secondFinger(point, held, frameCount) {
  const at = { id: 1, ...point };
  await send("touchStart", [held, at]);
  await waitFrames(frameCount);
  await send("touchEnd", [at]);
  await waitFrames(1);
  return frameCount + 1;
}

try {
  await page.goto(base + "index.html?scene=MainMenu&fixed=1");
  for (const path of ["/Canvas/ConsentPanel/Box/Agree", "/Canvas/MainPanel/Play",
    "/Canvas/StorePanel/Select", "/Canvas/LevelsPanel/Level1", "/Canvas/LevelsPanel/Play",
    "/Canvas/Objective_Dialouge/OK"]) await tap(path);
  // Points are asked of the page before a pull, so the frames held are the frames counted.
  stick = await pointOf("/Canvas/CielingCrane_hud/CraneJoystick");
  const crane = await pointOf("/Canvas/CielingCrane_hud/Crane");
  // Down: the carriage runs to the rack with "Crane" held by a second finger on the way.
  // There the first finger holds the stick at rest, at its centre, while the second taps
  // "Pick".
  await drag(0, -1, 76, async (held) => secondFinger(crane, held, 30));
  check(await pressPoint("/Canvas/CielingCrane_hud/Pick") !== "",
    "two fingers: the stick ran the carriage to the rack while \"Crane\" was held");
  const pick = await pointOf("/Canvas/CielingCrane_hud/Pick");
  await send("touchStart", [{ id: 0, ...stick }]);
  await waitFrames(1);
  await secondFinger(pick, { id: 0, ...stick }, 1);
  await waitFrames(1);
  check(await pressPoint("/Canvas/CielingCrane_hud/Pick") === "",
    "two fingers: \"Pick\" was tapped with the stick held");
  await send("touchEnd", []);
  await waitFrames(1);
  await drag(0, 1, 151); // up: back to the line
  await drag(1, 0, 155); // right: the bridge along the runways
  await tap("/Canvas/CielingCrane_hud/Drop");
  await waitFrames(700); // 11.5 s of the load settling and the line running
  check(await pressPoint("/Canvas/LevelCompleteDialog/Next") !== "", "the level is complete: its dialog offers the next level");
  await page.screenshot({ path: `${root}/level-complete.png` });
  // The finished level is kept in the page's storage, and is there after a reload.
  const stored = () => page.evaluate(() => localStorage.getItem("bikefactory/Level_Number01"));
  check(await stored() === "i:2", `the finished level is stored (${await stored()})`);
  await page.reload();
  await page.waitForFunction(() => window.bfFrames > 2, null, { timeout: 120000 });
  check(await stored() === "i:2", "the finished level is there after a reload");
  check(errors.length === 0, `no errors on the console${errors.length ? ": " + errors.join(" | ") : ""}`);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} level check(s) failed` : "the level was finished by touch");
process.exit(failures ? 1 : 0);
