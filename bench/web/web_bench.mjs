// Figures of the browser build in the machine's Chromium: the WASM's size raw and gzipped,
// the time from navigation to the first drawn frame, and frames a second in a running level
// at 390x844 (the objective dismissed, the crane driven with its joystick), with the scene
// scale the back end settled on. Prints them and
// writes them to bench/WEB_RESULTS.md (or the file named by $BF_WEB_RESULTS).
// Usage: node bench/web/web_bench.mjs BUILD_DIR
import { readFile, stat, writeFile } from "node:fs/promises";
import { cpus, loadavg } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launchChromium, serve } from "../../tests/web/harness.mjs";

const root = process.argv[2] || "build/web";
const resultsFile = process.env.BF_WEB_RESULTS || "bench/WEB_RESULTS.md";
const { base, server } = await serve(root);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rows = []; // [figure, value, goal, met]
function report(what, value, unit, goal, met) {
  const shown = unit ? `${value} ${unit}` : `${value}`;
  console.log(`${what}: ${shown}${goal ? ` (goal ${goal})` : ""}`);
  rows.push([what, shown, goal, met === undefined ? "" : met ? "yes" : "**no**"]);
}

const wasm = await readFile(join(root, "bikefactory.wasm"));
const data = await stat(join(root, "bikefactory.data"));
const mb = (n) => n / (1024 * 1024);
const raw = mb(wasm.length), gz = mb(gzipSync(wasm, { level: 9 }).length);
report("WASM raw", raw.toFixed(2), "MB", "≤ 4 MB", raw <= 4);
report("WASM gzip", gz.toFixed(2), "MB", "≤ 2 MB", gz <= 2);
console.log(`content data: ${mb(data.size).toFixed(2)} MB`);

const browser = await launchChromium();
const viewport = { width: 390, height: 844 };
let renderer = "";
try {
  const firsts = [];
  for (let run = 0; run < 3; run++) {
    const context = await browser.newContext({ viewport, hasTouch: true });
    const page = await context.newPage();
    await page.goto(base + "bikefactory.html");
    await page.waitForFunction(() => window.bfFirstFrameAt, null, { timeout: 30000 });
    firsts.push(await page.evaluate(() => window.bfFirstFrameAt));
    await context.close();
  }
  const first = median(firsts) / 1000;
  report("first drawn frame after navigation (median of 3)", first.toFixed(2), "s", "≤ 1.5 s",
    first <= 1.5);

  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const touch = await context.newCDPSession(page);
  await page.goto(base + "bikefactory.html?scene=GamePlay&prefs=memory");
  await page.waitForFunction(() => window.bfFrames > 2, null, { timeout: 60000 });
  renderer = await page.evaluate(() => {
    const gl = document.createElement("canvas").getContext("webgl2");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
  });
  // Where a player would press an element, in CSS pixels ("" until it can be pressed).
  const pressPoint = async (path) => {
    for (let i = 0; i < 300; i++) {
      const point = await page.evaluate((p) =>
        Module.ccall("bf_web_press_point", "string", ["string"], [p]), path);
      if (point) return point.split(" ").map(Number);
      await page.waitForTimeout(100);
    }
    throw new Error(`${path} cannot be pressed`);
  };
  // The level runs once its objective is dismissed; the crane is then driven back and forth
  // while frames are counted, so the figure is of a level in play, not of a still dialog.
  const [okX, okY] = await pressPoint("/Canvas/Objective_Dialouge/OK");
  await page.touchscreen.tap(okX, okY);
  const [sx, sy] = await pressPoint("/Canvas/CielingCrane_hud/CraneJoystick");
  await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: sx, y: sy }] });
  const drive = async (dx) => touch.send("Input.dispatchTouchEvent",
    { type: "touchMove", touchPoints: [{ x: sx + dx, y: sy }] });
  await drive(40);
  await page.waitForTimeout(1000); // shaders and meshes made on first use
  const windows = [];
  for (let w = 0; w < 3; w++) {
    await drive(w % 2 ? -40 : 40);
    const before = await page.evaluate(() => [window.bfFrames, performance.now()]);
    await page.waitForTimeout(3000);
    const after = await page.evaluate(() => [window.bfFrames, performance.now()]);
    windows.push(((after[0] - before[0]) * 1000) / (after[1] - before[1]));
  }
  await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const fps = median(windows);
  const scale = await page.evaluate(() => window.bfSceneScale);
  console.log(`frame rate windows: ${windows.map((f) => f.toFixed(1)).join(", ")}`);
  report("frames a second in a running level at 390x844 (median of three 3 s windows)",
    fps.toFixed(1), "fps", "≥ 55", fps >= 55);
  report("scene scale the back end chose (share of the canvas's width and height; UI at 1)",
    Number(scale).toFixed(2), "", "");
  await context.close();
} finally {
  await browser.close();
  server.close();
}

const load = loadavg().map((l) => l.toFixed(1)).join(", ");
const lines = [
  "# Browser build figures",
  "",
  "Written by `bash scripts/web-bench.sh` (bench/web/web_bench.mjs): the release WebAssembly",
  "build in the machine's Chromium, headless, drawn by its software renderer",
  "(`--use-angle=swiftshader`). The frame rate follows the machine's load: the software",
  "renderer shares the cores with everything else that runs.",
  "",
  `- Date: ${new Date().toISOString()}`,
  `- Cores: ${cpus().length}, load average ${load}`,
  `- Renderer: ${renderer || "unknown"}`,
  "",
  "| figure | value | goal | met |",
  "|---|---|---|---|",
  ...rows.map((r) => `| ${r.join(" | ")} |`),
  "",
];
await writeFile(resultsFile, lines.join("\n"));
console.log(`web bench: wrote ${resultsFile}`);
