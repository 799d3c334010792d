// What the browser tests and the web bench share: a static server for the build folder on a
// free port, the machine's Chromium drawing with its software renderer, and a phone-like page
// that collects console errors.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream" };

// Serves root's files and nothing outside it; resolves to { base, server }.
export async function serve(root) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
    if (path.includes("..")) { res.writeHead(400).end(); return; }
    try {
      const body = await readFile(join(root, path === "/" ? "index.html" : path));
      res.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { base: `http://127.0.0.1:${server.address().port}/`, server };
}

export const launchChromium = () => chromium.launch({
  executablePath: process.env.BF_CHROMIUM || "/usr/bin/chromium",
  args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});

// Waits are generous: a loaded two-core machine with the software renderer is slow, and
// nothing is retried, so a slow step must not look like a failed one.
export async function openPage(browser, viewport) {
  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
  context.setDefaultTimeout(120000);
  context.setDefaultNavigationTimeout(120000);
  const page = await context.newPage();
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(e.message));
  return { context, page, errors };
}
