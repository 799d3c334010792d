// The browser build in the machine's Chromium: the page draws, a phone's touches take it from
// the splash to the menu, the storage keeps what was written across a reload, and nothing
// is logged as an error. Usage: node tests/web/browser_test.mjs BUILD_DIR
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { launchChromium, openPage as open, serve } from "./harness.mjs";

const root = process.argv[2] || "build/web";
// The native game whose state hashes the page's must equal.
const native = process.env.BF_NATIVE || "build/dev/bikefactory";
const hashScenarios = ["splash", "frontend_consent_agree", "play_first_level", "controls_two_fingers"];
const { base, server } = await serve(root);

const browser = await launchChromium();

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"} - ${what}`);
  if (!ok) failures++;
}

const openPage = (viewport) => open(browser, viewport);

// Asked only once the game runs (it counts its frames from the first).
const scene = (page) => page.evaluate(() =>
  window.bfFrames ? Module.ccall("bf_web_scene", "string", [], []) : "");
const pressPoint = (page, path) => page.evaluate((p) =>
  window.bfFrames ? Module.ccall("bf_web_press_point", "string", ["string"], [p]) : "", path);

async function waitFor(page, what, test, seconds = 90) {
  for (let i = 0; i < seconds * 10; i++) {
    if (await test()) return true;
    await page.waitForTimeout(100);
  }
  check(false, `timed out waiting for ${what}`);
  return false;
}

// Distinct colours in the canvas as drawn (the context keeps its frame for reading).
const colours = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas");
  const copy = document.createElement("canvas");
  copy.width = c.width; copy.height = c.height;
  const g = copy.getContext("2d");
  g.drawImage(c, 0, 0);
  const data = g.getImageData(0, 0, copy.width, copy.height).data;
  const seen = new Set();
  for (let i = 0; i < data.length; i += 4 * 97) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
  return seen.size;
});

async function tap(page, path) {
  let point = "";
  await waitFor(page, `${path} to be pressable`, async () => (point = await pressPoint(page, path)) !== "");
  if (!point) return false;
  const [x, y] = point.split(" ").map(Number);
  await page.touchscreen.tap(x, y);
  return true;
}

try {
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    const name = `${viewport.width}x${viewport.height}`;
    const { context, page, errors } = await openPage(viewport);
    await page.goto(base + "index.html");
    await waitFor(page, "the first frame", () => page.evaluate(() => (window.bfFrames || 0) > 2));
    check((await scene(page)) === "Splash", `${name}: the game starts on the splash`);
    check((await colours(page)) > 1, `${name}: the first frames are drawn (not one colour)`);
    const size = await page.evaluate(() => [canvas.width, canvas.height]);
    check(size[0] === viewport.width && size[1] === viewport.height, `${name}: the canvas fills the page (${size})`);
    check(await page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight),
      `${name}: the page does not scroll`);
    await waitFor(page, "the menu", async () => (await scene(page)) === "MainMenu");
    check(await tap(page, "/Canvas/ConsentPanel/Box/Agree"), `${name}: a tap answers the consent question`);
    await waitFor(page, "the consent to be stored", () =>
      page.evaluate(() => localStorage.getItem("bikefactory/ConsentSet") === "i:1"));
    await page.screenshot({ path: `${root}/menu-${name}.png` });
    // The back gesture is the back key: it asks whether to leave; "No" stays.
    await page.goBack();
    check(await tap(page, "/Canvas/ExitPanel/Box/No"), `${name}: the back gesture opens the exit question`);
    check(page.url().startsWith(base), `${name}: going back stays on the page`);
    if (viewport.width > viewport.height) {
      // On through the store and the level selection into the first level, by touch.
      for (const path of ["/Canvas/MainPanel/Play", "/Canvas/StorePanel/Select",
        "/Canvas/LevelsPanel/Level1", "/Canvas/LevelsPanel/Play"]) {
        check(await tap(page, path), `${name}: tapped ${path}`);
        await page.waitForTimeout(200);
      }
      await waitFor(page, "the level", async () => (await scene(page)) === "GamePlay");
      check(await tap(page, "/Canvas/Objective_Dialouge/OK"), `${name}: the level's first dialogue is answered`);
      await page.waitForTimeout(500);
      check((await colours(page)) > 8, `${name}: the level is drawn`);
      await page.screenshot({ path: `${root}/level-${name}.png` });
    }
    check(errors.length === 0, `${name}: no errors on the console${errors.length ? ": " + errors.join(" | ") : ""}`);
    await context.close();
  }

  // Quitting leaves the game for the thanks page.
  {
    const { context, page, errors } = await openPage({ width: 844, height: 390 });
    await page.goto(base + "index.html?scene=MainMenu");
    await tap(page, "/Canvas/ConsentPanel/Box/Agree");
    await tap(page, "/Canvas/MainPanel/Exit");
    await tap(page, "/Canvas/ExitPanel/Box/Yes");
    await page.waitForURL(/thanks\.html$/, { timeout: 60000 }).catch(() => {});
    check(page.url().endsWith("/thanks.html") && (await page.textContent("h1")) === "Thanks for playing",
      `quitting shows the thanks page (${page.url()})`);
    check(errors.length === 0, `quit: no errors on the console${errors.length ? ": " + errors.join(" | ") : ""}`);
    await context.close();
  }

  // Storage: what the game wrote is there after a reload; a damaged entry is reset with one line.
  {
    const { context, page, errors } = await openPage({ width: 390, height: 844 });
    await page.goto(base + "index.html?scene=MainMenu");
    await waitFor(page, "the menu", async () => (await scene(page)) === "MainMenu");
    await tap(page, "/Canvas/ConsentPanel/Box/Agree");
    await waitFor(page, "the consent to be stored", () =>
      page.evaluate(() => localStorage.getItem("bikefactory/ConsentSet") === "i:1"));
    await page.evaluate(() => localStorage.setItem("bikefactory/Damaged", "i:not a number"));
    const warnings = [];
    page.on("console", (m) => { if (m.text().includes("Damaged")) warnings.push(m.text()); });
    await page.reload();
    await waitFor(page, "the menu after the reload", async () => (await scene(page)) === "MainMenu");
    await page.waitForTimeout(300);
    check(await page.evaluate(() => document.getElementById("canvas") && localStorage.getItem("bikefactory/ConsentSet") === "i:1"),
      "a stored value is there after a reload");
    check(await pressPoint(page, "/Canvas/ConsentPanel/Box/Agree") === "",
      "after the reload the consent question is not asked again");
    check(await page.evaluate(() => localStorage.getItem("bikefactory/Damaged") === null),
      "a damaged entry is removed");
    check(warnings.length === 1, `a damaged entry is reported in one line (${warnings.length})`);
    check(errors.length === 0, `storage: no errors on the console${errors.length ? ": " + errors.join(" | ") : ""}`);
    await context.close();
  }

  // The same scenario ends in the same state natively and in the page.
  if (!existsSync(native)) {
    check(false, `no native game at ${native} to compare state hashes with (set BF_NATIVE)`);
  } else {
    for (const name of hashScenarios) {
      const expected = /state hash: ([0-9a-f]{16})/.exec(execFileSync(native,
        ["--scenario", `scenarios/${name}.scenario`, "--hash"], { stdio: ["ignore", "pipe", "ignore"] }))?.[1];
      const { context, page, errors } = await openPage({ width: 390, height: 844 });
      let got = "";
      page.on("console", (m) => { const h = /^state hash: ([0-9a-f]{16})$/.exec(m.text()); if (h) got = h[1]; });
      await page.goto(`${base}index.html?scenario=${name}`);
      await waitFor(page, `the hash of ${name}`, async () => got !== "", 300);
      check(expected && got === expected, `${name}: the page's state hash ${got} is the native one ${expected}`);
      check(errors.length === 0, `${name}: no errors on the console${errors.length ? ": " + errors.join(" | ") : ""}`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} browser check(s) failed` : "all browser checks passed");
process.exit(failures ? 1 : 0);
